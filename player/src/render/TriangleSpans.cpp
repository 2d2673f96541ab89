// Rows of a triangle, covered as SDL's software rasterizer covers them.
#include "player/render/TriangleSpans.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace player {
namespace {

// SDL keeps a vertex as whole pixels (cut toward zero) in fixed point with one fractional bit,
// so that a pixel's centre lies on the grid.
constexpr int kFractionBits = 1;
constexpr float kFarthest = 16384.0f; // beyond this SDL's int products could overflow

struct Fixed {
    std::int64_t x, y;
};

Fixed ToFixed(SDL_FPoint p)
{
    return {static_cast<std::int64_t>(static_cast<int>(p.x)) << kFractionBits,
            static_cast<std::int64_t>(static_cast<int>(p.y)) << kFractionBits};
}

std::int64_t Cross(Fixed a, Fixed b, std::int64_t cx, std::int64_t cy)
{
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

bool TopLeft(Fixed a, Fixed b, bool clockwise)
{
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

std::int64_t FloorDiv(std::int64_t n, std::int64_t d) // d > 0
{
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}

struct Box {
    int x0, y0, x1, y1; // pixels [x0, x1) x [y0, y1)
};

bool Near(const SDL_FPoint (&c)[3])
{
    for (const SDL_FPoint& p : c)
        if (!(std::fabs(p.x) < kFarthest && std::fabs(p.y) < kFarthest)) return false;
    return true;
}

Box BoxOf(const Fixed (&d)[3], int clipWidth, int clipHeight)
{
    const std::int64_t minX = std::min({d[0].x, d[1].x, d[2].x}), maxX = std::max({d[0].x, d[1].x, d[2].x});
    const std::int64_t minY = std::min({d[0].y, d[1].y, d[2].y}), maxY = std::max({d[0].y, d[1].y, d[2].y});
    Box b{static_cast<int>(minX >> kFractionBits), static_cast<int>(minY >> kFractionBits), 0, 0};
    b.x1 = b.x0 + static_cast<int>((maxX - minX) >> kFractionBits);
    b.y1 = b.y0 + static_cast<int>((maxY - minY) >> kFractionBits);
    b.x0 = std::max(b.x0, 0);
    b.y0 = std::max(b.y0, 0);
    b.x1 = std::min(b.x1, clipWidth);
    b.y1 = std::min(b.y1, clipHeight);
    return b;
}

} // namespace

SDL_Rect TriangleBox(const SDL_FPoint (&corners)[3], int clipWidth, int clipHeight)
{
    if (!Near(corners)) return {0, 0, 0, 0};
    const Fixed d[3] = {ToFixed(corners[0]), ToFixed(corners[1]), ToFixed(corners[2])};
    const Box b = BoxOf(d, clipWidth, clipHeight);
    if (b.x1 <= b.x0 || b.y1 <= b.y0) return {0, 0, 0, 0};
    return {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
}

bool AppendTriangleSpans(const SDL_FPoint (&corners)[3], int clipWidth, int clipHeight, std::vector<SDL_Rect>& out)
{
    if (!Near(corners)) return false;
    const Fixed d[3] = {ToFixed(corners[0]), ToFixed(corners[1]), ToFixed(corners[2])};
    const std::int64_t area = Cross(d[0], d[1], d[2].x, d[2].y);
    if (area == 0) return true; // SDL draws nothing of a flat triangle
    const Box box = BoxOf(d, clipWidth, clipHeight);
    if (box.x1 <= box.x0 || box.y1 <= box.y0) return true;
    const bool clockwise = area > 0;
    const std::int64_t sign = clockwise ? 1 : -1;
    // Edge i faces vertex i: its function at a pixel centre, its step along x, its bias.
    const Fixed from[3] = {d[1], d[2], d[0]}, to[3] = {d[2], d[0], d[1]};
    std::int64_t stepX[3], stepY[3], bias[3];
    for (int i = 0; i < 3; ++i) {
        stepX[i] = sign * ((from[i].y - to[i].y) << kFractionBits);
        stepY[i] = sign * ((to[i].x - from[i].x) << kFractionBits);
        bias[i] = TopLeft(from[i], to[i], clockwise) ? 0 : -1;
    }
    const std::int64_t half = (1 << kFractionBits) / 2;
    const std::int64_t px = (static_cast<std::int64_t>(box.x0) << kFractionBits) + half;
    const std::int64_t py = (static_cast<std::int64_t>(box.y0) << kFractionBits) + half;
    std::int64_t row[3];
    for (int i = 0; i < 3; ++i) row[i] = sign * Cross(from[i], to[i], px, py) + bias[i];

    const std::size_t first = out.size();
    for (int y = box.y0; y < box.y1; ++y) {
        // Columns k from the box's left where every edge's value row + k * step is not negative.
        std::int64_t lo = 0, hi = box.x1 - box.x0 - 1;
        for (int i = 0; i < 3 && lo <= hi; ++i) {
            if (stepX[i] == 0) {
                if (row[i] < 0) hi = -1;
            } else if (stepX[i] > 0) {
                lo = std::max(lo, FloorDiv(-row[i] + stepX[i] - 1, stepX[i])); // ceil(-row / step)
            } else {
                hi = std::min(hi, FloorDiv(row[i], -stepX[i]));
            }
        }
        if (lo <= hi) {
            const SDL_Rect span{box.x0 + static_cast<int>(lo), y, static_cast<int>(hi - lo + 1), 1};
            SDL_Rect* last = out.size() > first ? &out.back() : nullptr;
            if (last && last->x == span.x && last->w == span.w && last->y + last->h == y)
                ++last->h;
            else
                out.push_back(span);
        }
        for (int i = 0; i < 3; ++i) row[i] += stepY[i];
    }
    return true;
}

} // namespace player
