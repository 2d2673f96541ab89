// A small RGBA picture with the shapes the game's art is made of: gradients, anti-aliased
// circles, rounded rects and polygons, and text through SDL_ttf. Saved as PNG.
#pragma once

#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace contentgen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

Rgba Mix(Rgba a, Rgba b, float t);
Rgba Shade(Rgba c, float k); // k < 1 darker, > 1 lighter
Rgba WithAlpha(Rgba c, float a);
Rgba Hex(unsigned rgb);

struct Point {
    float x = 0, y = 0;
};

class PixelCanvas {
public:
    PixelCanvas(int width, int height);

    int width() const { return w_; }
    int height() const { return h_; }

    void Clear(Rgba c);
    void VerticalGradient(Rgba top, Rgba bottom);
    void RadialGradient(Point centre, float radius, Rgba inner, Rgba outer);
    void Circle(Point centre, float radius, Rgba c);
    void Ring(Point centre, float radius, float thickness, Rgba c);
    void RoundedRect(float x, float y, float w, float h, float radius, Rgba c);
    // Even-odd fill, 4x4 samples a pixel for soft edges.
    void Polygon(const std::vector<Point>& points, Rgba c);
    void Line(Point a, Point b, float thickness, Rgba c);
    // Centred on the point; with a dark shadow when shadow is set.
    void Text(TTF_Font* font, const std::string& text, Point centre, Rgba c, bool shadow = true);
    // Rounded-square alpha mask: everything outside turns transparent (icons).
    void MaskRounded(float radius);
    void MaskCircle();
    // Lays another picture over this one, its top-left corner at (x, y), by its alpha.
    void Draw(const PixelCanvas& picture, int x, int y);
    // One pixel, for pictures made elsewhere (a rendered model); At reads one (transparent
    // outside the picture).
    void Set(int x, int y, Rgba c);
    Rgba At(int x, int y) const;

    bool SavePng(const std::string& path) const;

private:
    void Blend(int x, int y, Rgba c, float coverage);

    int w_, h_;
    std::vector<Rgba> px_;
};

} // namespace contentgen
