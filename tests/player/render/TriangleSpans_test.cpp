/*
 * Checks the row rectangles worked out for a triangle against the pixels SDL fills for it. The
 * first test draws 300 random triangles both ways and allows no difference; the second pins down
 * simple shapes, the bounding box and corners too far away to handle.
 */
#include "player/render/TriangleSpans.h"

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/SoftwareCanvas.h"

namespace player {
namespace {

using fixtures::SoftwareCanvas;

constexpr int kSize = 160;

TEST(TriangleSpans, CoverExactlyThePixelsSdlFillsForTheSameTriangle)
{
    // Corners anywhere, off the picture too, in either winding, with shared and level edges.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> at(-40.0f, kSize + 40.0f);
    std::uniform_int_distribution<int> whole(-10, kSize + 10);
    for (int n = 0; n < 300; ++n) {
        SDL_FPoint c[3];
        // Every third triangle gets whole-number corners, where edges are likelier to meet pixels
        // exactly and the choice of which pixels belong matters most.
        for (SDL_FPoint& p : c) p = n % 3 == 0 ? SDL_FPoint{static_cast<float>(whole(random)), static_cast<float>(whole(random))}
                                               : SDL_FPoint{at(random), at(random)};
        if (n % 5 == 0) c[1].y = c[0].y; // a level edge, at the top or the bottom
        const SDL_Color colour{200, 120, 40, 255};
        SoftwareCanvas bySdl(kSize), bySpans(kSize);
        const SDL_Vertex v[3] = {{c[0], colour, {0, 0}}, {c[1], colour, {0, 0}}, {c[2], colour, {0, 0}}};
        SDL_RenderGeometry(&bySdl.renderer(), nullptr, v, 3, nullptr, 0);
        std::vector<SDL_Rect> spans;
        ASSERT_TRUE(AppendTriangleSpans(c, kSize, kSize, spans));
        SDL_SetRenderDrawColor(&bySpans.renderer(), colour.r, colour.g, colour.b, colour.a);
        // A triangle wholly off the picture gives no rows, and an empty vector may have no data to
        // point to.
        if (!spans.empty()) SDL_RenderFillRects(&bySpans.renderer(), spans.data(), static_cast<int>(spans.size()));
        ASSERT_EQ(fixtures::ChannelsApart(bySdl.Pixels(), bySpans.Pixels(), 0), 0)
            << "triangle " << n << ": (" << c[0].x << ", " << c[0].y << ") (" << c[1].x << ", " << c[1].y << ") (" << c[2].x
            << ", " << c[2].y << ")";
    }
}

TEST(TriangleSpans, RowsAlikeAreOneRectAndFarCornersAreLeftToSdl)
{
    // A right triangle standing on its long vertical side: every row starts at its left edge.
    const SDL_FPoint tall[3] = {{10, 10}, {10, 110}, {60, 110}};
    std::vector<SDL_Rect> spans;
    ASSERT_TRUE(AppendTriangleSpans(tall, kSize, kSize, spans));
    for (const SDL_Rect& r : spans) EXPECT_EQ(r.x, 10);
    const SDL_Rect box = TriangleBox(tall, kSize, kSize);
    // From x 10 to 60 and y 10 to 110: the far edges are not counted, so 50 by 100.
    EXPECT_EQ(box.w, 50);
    EXPECT_EQ(box.h, 100);
    const SDL_FPoint outside[3] = {{-50, -50}, {-10, -50}, {-10, -10}};
    EXPECT_EQ(TriangleBox(outside, kSize, kSize).w, 0);
    const SDL_FPoint far[3] = {{0, 0}, {1e6f, 0}, {0, 1e6f}};
    // Rows are appended to what the vector holds, so the earlier ones must go before it can be
    // checked for being empty.
    spans.clear();
    // False means the triangle was not turned into rows and the caller has to draw it another way;
    // nothing is appended and the box is empty.
    EXPECT_FALSE(AppendTriangleSpans(far, kSize, kSize, spans));
    EXPECT_TRUE(spans.empty());
    EXPECT_EQ(TriangleBox(far, kSize, kSize).w, 0);
}

} // namespace
} // namespace player
