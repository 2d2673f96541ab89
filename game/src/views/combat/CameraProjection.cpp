// The camera's projection onto the canvas.
#include "game/views/combat/CameraProjection.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {

constexpr float RADIANS_PER_DEGREE = 3.14159265f / 180.0f;
// The host keeps the field of view within these, and never draws nearer than this.
constexpr float MIN_FIELD_OF_VIEW = 5.0f;
constexpr float MAX_FIELD_OF_VIEW = 170.0f;
constexpr float MIN_NEAR_PLANE = 0.001f;

} // namespace

engine::ui::Rect CameraViewRect(const engine::render::Camera& camera, const engine::ui::Rect& canvas)
{
    // A camera's frame counts only while it is active in the hierarchy; otherwise the picture is
    // taken to fill the whole canvas.
    if (camera.frame && camera.frame->gameObject().activeInHierarchy()) return camera.frame->WorldRect();
    return canvas;
}

// Turns the point into the camera's own space, then divides by its depth. With a view 1000 high
// and a 90 degree field, focal is 500, so a point 1 right and 2 ahead lands 250 right of the
// view's centre.
std::optional<engine::Vector2> CanvasPointOf(const engine::render::Camera& camera, const engine::ui::Rect& view,
    engine::Vector3 world)
{
    const engine::Transform& eye = camera.transform();
    const engine::Vector3 v = eye.rotation().Inverse() * (world - eye.position());
    // A point nearer than the near plane, or behind the eye, has no place on the canvas; this also
    // keeps the division by v.z away from zero.
    if (v.z < std::max(MIN_NEAR_PLANE, camera.nearClipPlane)) return std::nullopt;
    const float fov = std::clamp(camera.fieldOfView, MIN_FIELD_OF_VIEW, MAX_FIELD_OF_VIEW);
    const float focal = view.height * 0.5f / std::tan(fov * 0.5f * RADIANS_PER_DEGREE);
    return engine::Vector2{view.x + view.width * 0.5f + v.x / v.z * focal, view.y + view.height * 0.5f + v.y / v.z * focal};
}

} // namespace game
