// The drawing tools one frame shares: the SDL renderer, sprites, texts and the screen size,
// with the few shapes the UI needs (filled, rotated and rounded rects).
#pragma once

#include <SDL.h>

#include "engine/math/Vector.h"
#include "player/render/CanvasSpace.h"
#include "player/render/TextPainter.h"
#include "player/render/TextureCache.h"

namespace player {

// How a fill of this opacity is drawn: an opaque colour blended comes out exactly as one copied,
// and copying is far cheaper for a software rasterizer, which blends a filled triangle through a
// picture of its own the size of the triangle's bounds.
inline SDL_BlendMode FillBlendMode(Uint8 alpha) { return alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND; }

struct Painter {
    SDL_Renderer& renderer;
    TextureCache& textures;
    TextPainter& text;
    int width = 0;
    int height = 0;

    void FillRect(const ScreenRect& r, engine::Color color) const;
    // A rect turned by degrees (counter-clockwise on the screen) about a pivot point.
    void FillRotated(const ScreenRect& r, engine::Color color, float degrees, engine::Vector2 pivot) const;
    void FillRounded(const ScreenRect& r, float radius, engine::Color color) const;
    void Outline(const ScreenRect& r, engine::Color color, float thickness) const;
};

} // namespace player
