// One flat-coloured triangle as the rows of pixels it covers, the very pixels SDL's software
// rasterizer fills for it: vertices cut to whole pixels, a pixel in when its centre is, and the
// top-left rule on edges. SDL's fill tests every pixel of the triangle's bounding box, and blends
// a translucent one through a picture the size of that box; a big or thin triangle covers a small
// share of its box, so filling its rows costs a fraction of that.
#pragma once

#include <vector>

#include <SDL.h>

namespace player {

// Appends the rows (one rect per run of equal rows) that the triangle covers inside the
// clip x clip area from the origin; false, appending nothing, when its corners lie so far off
// that SDL's own arithmetic would not be matched (the caller then hands it to SDL).
bool AppendTriangleSpans(const SDL_FPoint (&corners)[3], int clipWidth, int clipHeight, std::vector<SDL_Rect>& out);

// The triangle's bounding box, whose every pixel SDL's fill tests, clipped alike; empty when it
// lies outside or too far off.
SDL_Rect TriangleBox(const SDL_FPoint (&corners)[3], int clipWidth, int clipHeight);

} // namespace player
