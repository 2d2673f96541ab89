/*
 * Holds RowBatch to the pixels SDL paints for the same triangles. A seed gives a list of
 * overlapping shapes, which one canvas gets triangle by triangle through SDL and another through a
 * batch. The batch is used in a fixed order: Reset with the picture's size, Add for each triangle
 * from back to front, CutHidden, then Fill over a range of what was added.
 */
#include "player/render/RowBatch.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/SoftwareCanvas.h"

namespace player {
namespace {

using fixtures::SoftwareCanvas;

constexpr int kSize = 160;
// Differs from every shape colour, so a pixel wrongly left bare shows up in the comparison.
constexpr SDL_Color kGround{30, 60, 90, 255};

struct Shape {
    SDL_FPoint c[3];
    SDL_Color color;
};

// Triangles over each other in a few colours, fans of one colour among them, as a frame's
// flat parts and models are.
std::vector<Shape> Layers(bool translucent, unsigned seed)
{
    std::mt19937 random(seed);
    // Corners may fall up to 30 pixels outside the picture, so cutting at its edges is tested too.
    std::uniform_real_distribution<float> at(-30.0f, kSize + 30.0f);
    // Only the two blacks turn see-through; the other colours stay opaque, so both kinds lie over
    // and under each other.
    const SDL_Color colours[] = {{210, 160, 46, 255}, {36, 44, 71, 255}, {0, 0, 0, translucent ? Uint8{115} : Uint8{255}},
                                 {200, 60, 60, 255}, {0, 0, 0, translucent ? Uint8{46} : Uint8{255}}};
    std::vector<Shape> shapes;
    for (int n = 0; n < 40; ++n) {
        const SDL_Color colour = colours[random() % 5];
        if (n % 4 == 0) { // a fan round a centre
            const SDL_FPoint centre{at(random), at(random)};
            const float r = 10.0f + static_cast<float>(random() % 60);
            for (int k = 0; k < 12; ++k) {
                // 0.5236 is about a twelfth of a full turn, so twelve triangles close the fan.
                // Each one's second angle is computed just as the next one's first, so neighbours
                // share an edge exactly; a pixel blended twice or missed along it would show.
                const float a0 = 0.5236f * static_cast<float>(k), a1 = 0.5236f * static_cast<float>(k + 1);
                shapes.push_back({{centre, {centre.x + r * std::cos(a0), centre.y + r * 0.6f * std::sin(a0)},
                                   {centre.x + r * std::cos(a1), centre.y + r * 0.6f * std::sin(a1)}}, colour});
            }
        } else {
            shapes.push_back({{{at(random), at(random)}, {at(random), at(random)}, {at(random), at(random)}}, colour});
        }
    }
    return shapes;
}

void DrawEachBySdl(SoftwareCanvas& canvas, const std::vector<Shape>& shapes)
{
    for (const Shape& s : shapes) {
        const SDL_Vertex v[3] = {{s.c[0], s.color, {0, 0}}, {s.c[1], s.color, {0, 0}}, {s.c[2], s.color, {0, 0}}};
        SDL_SetRenderDrawBlendMode(&canvas.renderer(), s.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(&canvas.renderer(), nullptr, v, 3, nullptr, 0);
    }
}

void DrawByRows(SoftwareCanvas& canvas, const std::vector<Shape>& shapes)
{
    RowBatch batch;
    batch.Reset(kSize, kSize);
    for (const Shape& s : shapes) ASSERT_GE(batch.Add(s.c, s.color), 0);
    // Must follow the last Add, since any later opaque triangle can hide parts of an earlier one.
    batch.CutHidden();
    batch.Fill(canvas.renderer(), 0, static_cast<int>(batch.size()));
}

struct Layering {
    const char* name;
    bool translucent;
    int levels; // how far from SDL's own blend a pixel may come out
};

class RowBatchLayers : public ::testing::TestWithParam<Layering> {};

TEST_P(RowBatchLayers, ComeOutAsSdlDrawingEachTriangleInTurn)
{
    // Opaque layers exactly; translucent ones blend the same pixels, within a level or two.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const std::vector<Shape> shapes = Layers(GetParam().translucent, seed);
        SoftwareCanvas bySdl(kSize, kGround), byRows(kSize, kGround);
        DrawEachBySdl(bySdl, shapes);
        DrawByRows(byRows, shapes);
        ASSERT_EQ(fixtures::ChannelsApart(bySdl.Pixels(), byRows.Pixels(), GetParam().levels), 0) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Layers, RowBatchLayers,
    ::testing::Values(Layering{"Opaque", false, 0}, Layering{"Translucent", true, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RowBatch, WhatALaterOpaqueTriangleCoversIsNotFilledForTheOneUnderIt)
{
    const SDL_Color gold{210, 160, 46, 255}, blue{36, 44, 71, 255};
    RowBatch batch;
    batch.Reset(kSize, kSize);
    // Lies wholly inside the other: its slanted side runs along x + y = 140, the covering one's
    // along x + y = 150.
    const SDL_FPoint under[3] = {{20, 20}, {120, 20}, {20, 120}};
    const SDL_FPoint over[3] = {{0, 0}, {150, 0}, {0, 150}};
    ASSERT_EQ(batch.Add(under, gold), 0);
    ASSERT_EQ(batch.Add(over, blue), 1);
    batch.CutHidden();
    SoftwareCanvas canvas(kSize, kGround);
    // If the hidden rows had been kept, this would paint gold, as the blue triangle is left out of
    // the range.
    batch.Fill(canvas.renderer(), 0, 1); // the one under alone
    for (const SDL_Color& p : canvas.Pixels()) EXPECT_FALSE(p.r == gold.r && p.g == gold.g && p.b == gold.b);
}

} // namespace
} // namespace player
