// Rasterising the shapes and writing the picture.
#include "content_gen/PixelCanvas.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

namespace contentgen {

// Alpha is mixed along with the colour. t is not clamped here: 0 gives a, 1 gives b, and a value
// outside that range overshoots, so the gradients keep theirs within it.
Rgba Mix(Rgba a, Rgba b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t}; }
// Up to 1, k scales towards black; above 1 it moves towards white, reaching it at 2. A channel of
// 0.5 becomes 0.25 at k = 0.5 and 0.75 at k = 1.5. Alpha stays as it was.
Rgba Shade(Rgba c, float k)
{
    auto f = [k](float v) { return std::clamp(k <= 1 ? v * k : v + (1 - v) * (k - 1), 0.0f, 1.0f); };
    return {f(c.r), f(c.g), f(c.b), c.a};
}
Rgba WithAlpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }
// Red is in the highest of the three bytes: 0xFF8000 gives 1, 0.502, 0, fully opaque. Bits above
// the lowest 24 are ignored.
Rgba Hex(unsigned rgb)
{
    return {static_cast<float>((rgb >> 16) & 255) / 255.0f, static_cast<float>((rgb >> 8) & 255) / 255.0f,
            static_cast<float>(rgb & 255) / 255.0f, 1};
}

// Pixels lie row by row, pixel (x, y) at y * width + x, and start out clear.
PixelCanvas::PixelCanvas(int width, int height)
    : w_(width)
    , h_(height)
    , px_(static_cast<std::size_t>(width * height), Rgba{0, 0, 0, 0})
{
}

// Source-over blending on colours that are not premultiplied by alpha, which is why the sum is
// divided by the new alpha. Red at alpha 0.5 over opaque blue gives 0.5 red, 0.5 blue, alpha 1;
// over a clear pixel it stays pure red at alpha 0.5. Points off the canvas are ignored, so the
// shapes may hang over its edges.
void PixelCanvas::Blend(int x, int y, Rgba c, float coverage)
{
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0) return;
    Rgba& d = px_[static_cast<std::size_t>(y * w_ + x)];
    const float outA = a + d.a * (1 - a);
    if (outA <= 0) return;
    d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
}

void PixelCanvas::Clear(Rgba c) { std::fill(px_.begin(), px_.end(), c); }

// x and y place the picture's top left corner and may be negative; what falls outside is clipped
// by Blend.
void PixelCanvas::Draw(const PixelCanvas& picture, int x, int y)
{
    for (int py = 0; py < picture.h_; ++py)
        for (int px = 0; px < picture.w_; ++px) Blend(x + px, y + py, picture.px_[static_cast<std::size_t>(py * picture.w_ + px)], 1.0f);
}

Rgba PixelCanvas::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return Rgba{0, 0, 0, 0};
    return px_[static_cast<std::size_t>(y * w_ + x)];
}

// Replaces the pixel, alpha included, where Blend would mix with what is there; a clear colour
// therefore erases.
void PixelCanvas::Set(int x, int y, Rgba c)
{
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    px_[static_cast<std::size_t>(y * w_ + x)] = c;
}

void PixelCanvas::VerticalGradient(Rgba top, Rgba bottom)
{
    for (int y = 0; y < h_; ++y) {
        // The first row is exactly top and the last exactly bottom. The lower limit of 1 avoids
        // dividing by zero on a canvas one row high.
        const Rgba c = Mix(top, bottom, static_cast<float>(y) / static_cast<float>(std::max(1, h_ - 1)));
        for (int x = 0; x < w_; ++x) Blend(x, y, c, 1);
    }
}

void PixelCanvas::RadialGradient(Point o, float radius, Rgba inner, Rgba outer)
{
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            // Measured from the pixel's centre, hence the half. Beyond the radius the share is
            // held at 1, so outer fills the rest of the canvas.
            const float d = std::hypot(static_cast<float>(x) + 0.5f - o.x, static_cast<float>(y) + 0.5f - o.y) / radius;
            Blend(x, y, Mix(inner, outer, std::clamp(d, 0.0f, 1.0f)), 1);
        }
}

void PixelCanvas::Circle(Point o, float r, Rgba c)
{
    for (int y = std::max(0, static_cast<int>(o.y - r - 2)); y < std::min(h_, static_cast<int>(o.y + r + 2)); ++y)
        for (int x = std::max(0, static_cast<int>(o.x - r - 2)); x < std::min(w_, static_cast<int>(o.x + r + 2)); ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - o.x, static_cast<float>(y) + 0.5f - o.y);
            // The edge fades over one pixel: with r = 10, coverage is 1 at distance 9.5, 0.5 at 10
            // and 0 at 10.5. The loops' margin of 2 leaves room for this fade.
            Blend(x, y, c, std::clamp(r - d + 0.5f, 0.0f, 1.0f));
        }
}

// r runs to the middle of the stroke and t is its whole thickness: r = 10 and t = 4 cover the band
// from 8 to 12, with coverage 0.5 on both borders.
void PixelCanvas::Ring(Point o, float r, float t, Rgba c)
{
    for (int y = std::max(0, static_cast<int>(o.y - r - t - 2)); y < std::min(h_, static_cast<int>(o.y + r + t + 2)); ++y)
        for (int x = std::max(0, static_cast<int>(o.x - r - t - 2)); x < std::min(w_, static_cast<int>(o.x + r + t + 2)); ++x) {
            const float d = std::fabs(std::hypot(static_cast<float>(x) + 0.5f - o.x, static_cast<float>(y) + 0.5f - o.y) - r);
            Blend(x, y, c, std::clamp(t * 0.5f - d + 0.5f, 0.0f, 1.0f));
        }
}

void PixelCanvas::RoundedRect(float rx, float ry, float rw, float rh, float radius, Rgba c)
{
    // At most half the shorter side, or the inner box below would get a negative size. A 100 x 20
    // rectangle asked for radius 30 gets 10, which makes its short ends half circles.
    radius = std::min(radius, std::min(rw, rh) * 0.5f);
    const float cx = rx + rw * 0.5f, cy = ry + rh * 0.5f;
    const float hx = rw * 0.5f - radius, hy = rh * 0.5f - radius;
    for (int y = std::max(0, static_cast<int>(ry) - 1); y < std::min(h_, static_cast<int>(ry + rh) + 2); ++y)
        for (int x = std::max(0, static_cast<int>(rx) - 1); x < std::min(w_, static_cast<int>(rx + rw) + 2); ++x) {
            // How far the pixel lies outside the inner box, the rectangle shrunk by the radius.
            // Beside a straight edge only one of the two counts; in a corner both do, which rounds
            // it. With radius 10, a pixel 6 and 8 outside is 10 away, right on the outline, and
            // gets coverage 0.5.
            const float qx = std::max(std::fabs(static_cast<float>(x) + 0.5f - cx) - hx, 0.0f);
            const float qy = std::max(std::fabs(static_cast<float>(y) + 0.5f - cy) - hy, 0.0f);
            const float d = std::hypot(qx, qy) - radius;
            Blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

void PixelCanvas::Polygon(const std::vector<Point>& pts, Rgba c)
{
    if (pts.size() < 3) return;
    float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (const Point& p : pts) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // Even-odd rule: each edge crossed to the right of the point flips the answer, so doubly
    // enclosed parts of a self-crossing outline are holes. The test on y must come first: it rules
    // out horizontal edges, for which the division would be by zero.
    auto inside = [&](float x, float y) {
        bool in = false;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
            if ((pts[i].y > y) != (pts[j].y > y) && x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                in = !in;
        return in;
    };
    for (int y = std::max(0, static_cast<int>(minY)); y < std::min(h_, static_cast<int>(maxY) + 1); ++y)
        for (int x = std::max(0, static_cast<int>(minX)); x < std::min(w_, static_cast<int>(maxX) + 1); ++x) {
            // Sixteen sample points per pixel, a 4 x 4 grid, soften the edge: 8 hits blend at 0.5.
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4, static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4);
            if (hits) Blend(x, y, c, static_cast<float>(hits) / 16.0f);
        }
}

void PixelCanvas::Line(Point a, Point b, float t, Rgba c)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    // The lower limit avoids dividing by zero when both ends coincide; the offsets are then zero
    // too and nothing is drawn.
    const float len = std::max(0.001f, std::hypot(dx, dy));
    // The line's direction turned by 90 degrees, half the thickness long. From (0, 0) to (10, 0)
    // with t = 4 this is (0, 2), so the rectangle spans y from -2 to 2 and ends squarely at both
    // points.
    const float nx = -dy / len * t * 0.5f, ny = dx / len * t * 0.5f;
    Polygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}, c);
}

void PixelCanvas::Text(TTF_Font* font, const std::string& text, Point centre, Rgba c, bool shadow)
{
    if (!font || text.empty()) return;
    // Rendered in white because only the alpha is used, as coverage; the colour comes from c when
    // blending.
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return;
    // Converting fixes the byte order, so that alpha is the fourth byte of each pixel, as read
    // below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return;
    const int ox = static_cast<int>(centre.x) - rgba->w / 2, oy = static_cast<int>(centre.y) - rgba->h / 2;
    const auto* pixels = static_cast<const Uint8*>(rgba->pixels);
    // The shadow goes first so that the text lies over it. It is shifted right and down by an
    // eighteenth of the text's height, at least 2 pixels: 4 for a height of 72.
    for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
        const int off = pass == 0 ? std::max(2, rgba->h / 18) : 0;
        const Rgba colour = pass == 0 ? Rgba{0, 0, 0, 0.55f * c.a} : c;
        for (int y = 0; y < rgba->h; ++y)
            for (int x = 0; x < rgba->w; ++x) {
                const float a = static_cast<float>(pixels[y * rgba->pitch + x * 4 + 3]) / 255.0f;
                if (a > 0) Blend(ox + x + off, oy + y + off, colour, a);
            }
    }
    SDL_FreeSurface(rgba);
}

// Only alpha is scaled, using the same corner distance as RoundedRect. Mask after drawing, since
// anything blended later would show in the corners again.
void PixelCanvas::MaskRounded(float radius)
{
    const float cx = static_cast<float>(w_) * 0.5f, cy = static_cast<float>(h_) * 0.5f;
    const float hx = cx - radius, hy = cy - radius;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float qx = std::max(std::fabs(static_cast<float>(x) + 0.5f - cx) - hx, 0.0f);
            const float qy = std::max(std::fabs(static_cast<float>(y) + 0.5f - cy) - hy, 0.0f);
            px_[static_cast<std::size_t>(y * w_ + x)].a *= std::clamp(0.5f - (std::hypot(qx, qy) - radius), 0.0f, 1.0f);
        }
}

void PixelCanvas::MaskCircle()
{
    // One pixel less than half the shorter side keeps the soft edge inside the canvas: at 64 x 64
    // the radius is 31 and alpha reaches zero 31.5 from the centre.
    const float cx = static_cast<float>(w_) * 0.5f, cy = static_cast<float>(h_) * 0.5f, r = std::min(cx, cy) - 1;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            px_[static_cast<std::size_t>(y * w_ + x)].a *= std::clamp(r - d + 0.5f, 0.0f, 1.0f);
        }
}

bool PixelCanvas::SavePng(const std::string& path) const
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    auto* out = static_cast<Uint8*>(s->pixels);
    // Adding a half rounds to the nearest value: 0.5 becomes 128. The clamp comes first, as a
    // value outside 0 to 1 would not fit the byte.
    auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const Rgba& p = px_[static_cast<std::size_t>(y * w_ + x)];
            // Rows are stepped by the surface's pitch, which may be larger than four bytes times
            // the width.
            Uint8* o = out + y * s->pitch + x * 4;
            o[0] = byte(p.r), o[1] = byte(p.g), o[2] = byte(p.b), o[3] = byte(p.a);
        }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

} // namespace contentgen
