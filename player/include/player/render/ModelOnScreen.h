// Where a model was drawn in a frame: the screen rectangle of its figure's triangles (its
// glowing effects, its stand and its shadow left out), for checks of what a model covers.
#pragma once

#include <string>

#include "player/render/CanvasSpace.h"

namespace engine {
class GameObject;
} // namespace engine

namespace player {

struct ModelOnScreen {
    std::string path; // of the model: the object that holds the figure
    ScreenRect rect;
    const engine::GameObject* figure = nullptr; // valid for the frame it was drawn in
};

} // namespace player
