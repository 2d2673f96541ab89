// Where a point of the 3D world shows on the canvas laid over the AR camera's picture, as the
// host projects it: the vertical field of view spans the camera's frame (the whole canvas when
// it has none), centred on it. Lets a label follow a fighter and tests see what is in view.
#pragma once

#include <optional>

#include "engine/math/Vector.h"
#include "engine/ui/Rect.h"

namespace engine::render {
class Camera;
} // namespace engine::render

namespace game {

// The rect, in canvas units, that the camera's picture is fitted to; `canvas` is the whole
// canvas's rect, used when the camera has no frame of its own.
engine::ui::Rect CameraViewRect(const engine::render::Camera& camera, const engine::ui::Rect& canvas);

// The canvas point (canvas units, y up) where `world` shows; nullopt behind the camera's near
// plane.
std::optional<engine::Vector2> CanvasPointOf(const engine::render::Camera& camera, const engine::ui::Rect& view,
    engine::Vector3 world);

} // namespace game
