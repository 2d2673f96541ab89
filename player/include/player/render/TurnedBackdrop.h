// Laying down a backdrop painted from one camera turn for a camera that has turned a little since.
//
// The camera's turns (the hand-held sway, a shake) only turn it about its own eye: seen from
// one spot, the backdrop's picture for the new turn is the old picture warped, and over a small
// piece of the screen that warp is a shift by whole pixels. The screen is cut into tiles, each
// copied from the old picture shifted by its own offset (tiles side by side with the same offset
// become one copy); the picture was painted with a margin round the screen, so the shifted tiles
// still find what lies just beyond its edges. The plan fails, and the picture must be painted
// again, when a tile's own warp drifts more than a fraction of a pixel from its one offset or a
// tile reaches beyond the margin: so whatever the turn, no pixel lies more than a pixel off.
#pragma once

#include <vector>

#include <SDL.h>

#include "engine/math/Quaternion.h"

namespace player {

// How a camera looks onto the screen: the turn (the inverse of its rotation, world to view),
// pixels per unit of x/z and y/z, and where its axis meets the screen.
struct ScreenLook {
    engine::Quaternion inverseRotation;
    float focal = 1.0f;
    float centreX = 0, centreY = 0;
};

struct TileCopy {
    SDL_Rect from; // in the painted picture, margin included
    SDL_Rect to;   // on the screen
};

class TurnedBackdrop {
public:
    static constexpr int kTile = 16;           // pixels a side
    static constexpr float kMostDrift = 0.5f;  // pixels a tile's warp may stray from its offset

    // The margin round a screen of that size that a picture is painted with: enough for turns
    // of a degree or two each way.
    static int MarginFor(int width, int height);

    // The copies that lay the picture painted `painted` (with `margin` round a width x height
    // screen) down as seen `now`, into `out`; false when it can not be laid down within a pixel.
    static bool Plan(const ScreenLook& painted, const ScreenLook& now, int width, int height, int margin,
                     std::vector<TileCopy>& out);
};

} // namespace player
