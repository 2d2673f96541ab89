#include "player/render/TriangleSpans.h"

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace player {
namespace {

constexpr int kSize = 160;

// A software renderer on a picture of its own, cleared black.
struct Canvas {
    Canvas()
        : surface(SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface)
        , renderer(SDL_CreateSoftwareRenderer(surface.get()), SDL_DestroyRenderer)
    {
        SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer.get());
    }
    std::vector<Uint32> Pixels()
    {
        SDL_RenderFlush(renderer.get());
        std::vector<Uint32> p(kSize * kSize);
        for (int y = 0; y < kSize; ++y)
            std::memcpy(&p[y * kSize], static_cast<Uint8*>(surface->pixels) + y * surface->pitch, kSize * 4);
        return p;
    }
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface;
    std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer;
};

TEST(TriangleSpans, CoverExactlyThePixelsSdlFillsForTheSameTriangle)
{
    // Corners anywhere, off the picture too, in either winding, with shared and level edges.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> at(-40.0f, kSize + 40.0f);
    std::uniform_int_distribution<int> whole(-10, kSize + 10);
    for (int n = 0; n < 300; ++n) {
        SDL_FPoint c[3];
        for (SDL_FPoint& p : c) p = n % 3 == 0 ? SDL_FPoint{static_cast<float>(whole(random)), static_cast<float>(whole(random))}
                                               : SDL_FPoint{at(random), at(random)};
        if (n % 5 == 0) c[1].y = c[0].y; // a level edge, at the top or the bottom
        const SDL_Color colour{200, 120, 40, 255};
        Canvas bySdl, bySpans;
        const SDL_Vertex v[3] = {{c[0], colour, {0, 0}}, {c[1], colour, {0, 0}}, {c[2], colour, {0, 0}}};
        SDL_RenderGeometry(bySdl.renderer.get(), nullptr, v, 3, nullptr, 0);
        std::vector<SDL_Rect> spans;
        ASSERT_TRUE(AppendTriangleSpans(c, kSize, kSize, spans));
        SDL_SetRenderDrawColor(bySpans.renderer.get(), colour.r, colour.g, colour.b, colour.a);
        if (!spans.empty()) SDL_RenderFillRects(bySpans.renderer.get(), spans.data(), static_cast<int>(spans.size()));
        ASSERT_EQ(bySdl.Pixels(), bySpans.Pixels()) << "triangle " << n << ": (" << c[0].x << ", " << c[0].y << ") ("
                                                    << c[1].x << ", " << c[1].y << ") (" << c[2].x << ", " << c[2].y << ")";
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
    EXPECT_EQ(box.w, 50);
    EXPECT_EQ(box.h, 100);
    const SDL_FPoint outside[3] = {{-50, -50}, {-10, -50}, {-10, -10}};
    EXPECT_EQ(TriangleBox(outside, kSize, kSize).w, 0);
    const SDL_FPoint far[3] = {{0, 0}, {1e6f, 0}, {0, 1e6f}};
    spans.clear();
    EXPECT_FALSE(AppendTriangleSpans(far, kSize, kSize, spans));
    EXPECT_TRUE(spans.empty());
    EXPECT_EQ(TriangleBox(far, kSize, kSize).w, 0);
}

} // namespace
} // namespace player
