// The UI's basic shapes, as triangles so that they blend and turn alike.
#include "player/render/Painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace player {
namespace {

// Fills plain, rotated and rounded rectangles and draws outlines on the SDL renderer. Each fill
// skips fully transparent colours, converts the colour to bytes, picks a blend mode from the alpha
// byte, and puts the renderer back to normal blending afterwards. Outline is built from four plain
// fills and so follows the same rules.
SDL_Color ToSdl(engine::Color c)
{
    auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

} // namespace

void Painter::FillRect(const ScreenRect& r, engine::Color color) const
{
    if (color.a <= 0.0f) return;
    const SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawBlendMode(&renderer, FillBlendMode(c.a));
    SDL_SetRenderDrawColor(&renderer, c.r, c.g, c.b, c.a);
    const SDL_FRect rect{r.x, r.y, r.w, r.h};
    SDL_RenderFillRectF(&renderer, &rect);
    SDL_SetRenderDrawBlendMode(&renderer, SDL_BLENDMODE_BLEND);
}

void Painter::FillRotated(const ScreenRect& r, engine::Color color, float degrees, engine::Vector2 pivot) const
{
    if (color.a <= 0.0f) return;
    const SDL_Color c = ToSdl(color);
    // Screen y points down, so a counter-clockwise turn on screen uses -degrees in y-down maths.
    const float a = -degrees * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(a), sn = std::sin(a);
    // Turns a corner about the pivot. At 90 degrees cs is 0 and sn is -1, so a point 1 to the
    // right of the pivot lands 1 above it, which is counter-clockwise on screen.
    auto turn = [&](float x, float y) {
        const float dx = x - pivot.x, dy = y - pivot.y;
        return SDL_Vertex{SDL_FPoint{pivot.x + dx * cs - dy * sn, pivot.y + dx * sn + dy * cs}, c, SDL_FPoint{0, 0}};
    };
    // Two triangles sharing the diagonal from top left to bottom right.
    const SDL_Vertex v[6] = {turn(r.x, r.y), turn(r.x + r.w, r.y), turn(r.x + r.w, r.y + r.h),
                             turn(r.x, r.y), turn(r.x + r.w, r.y + r.h), turn(r.x, r.y + r.h)};
    SDL_SetRenderDrawBlendMode(&renderer, FillBlendMode(c.a));
    SDL_RenderGeometry(&renderer, nullptr, v, 6, nullptr, 0);
    SDL_SetRenderDrawBlendMode(&renderer, SDL_BLENDMODE_BLEND);
}

void Painter::FillRounded(const ScreenRect& r, float radius, engine::Color color) const
{
    if (color.a <= 0.0f) return;
    // Limits the radius to half the shorter side, so opposite corners can't cross: 50 on a 40 by
    // 20 rect becomes 10.
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    const SDL_Color c = ToSdl(color);
    // A fan around the centre over the outline of four quarter circles.
    std::vector<SDL_FPoint> outline;
    constexpr int kSteps = 6;
    // The order must match the angles below: corner k covers the quarter turn from k times 90
    // degrees, starting at top right and going counter-clockwise.
    const SDL_FPoint corners[4] = {{r.x + r.w - radius, r.y + radius}, {r.x + radius, r.y + radius},
                                   {r.x + radius, r.y + r.h - radius}, {r.x + r.w - radius, r.y + r.h - radius}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= kSteps; ++i) {
            // Both ends of each arc are included, giving 7 points per corner and 28 in all. The
            // straight edges arise where one arc's last point joins the next arc's first.
            const float a = (static_cast<float>(k) + static_cast<float>(i) / kSteps) * std::numbers::pi_v<float> * 0.5f;
            outline.push_back({corners[k].x + std::cos(a) * radius, corners[k].y - std::sin(a) * radius});
        }
    std::vector<SDL_Vertex> v;
    const SDL_FPoint centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    for (std::size_t i = 0; i < outline.size(); ++i) {
        v.push_back({centre, c, {0, 0}});
        v.push_back({outline[i], c, {0, 0}});
        // The modulo joins the last point to the first; without it the fan would miss a slice.
        v.push_back({outline[(i + 1) % outline.size()], c, {0, 0}});
    }
    SDL_SetRenderDrawBlendMode(&renderer, FillBlendMode(c.a));
    SDL_RenderGeometry(&renderer, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
    SDL_SetRenderDrawBlendMode(&renderer, SDL_BLENDMODE_BLEND);
}

void Painter::Outline(const ScreenRect& r, engine::Color color, float t) const
{
    FillRect({r.x, r.y, r.w, t}, color);
    FillRect({r.x, r.y + r.h - t, r.w, t}, color);
    // The side strips leave out the top and bottom ones, so a translucent colour isn't blended
    // twice in the corners: at height 10 and thickness 2 they run from 2 to 8.
    FillRect({r.x, r.y + t, t, r.h - 2 * t}, color);
    FillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, color);
}

} // namespace player
