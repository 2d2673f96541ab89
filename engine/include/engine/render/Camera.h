// The eye the 3D world is drawn from: it sits at its Transform and looks along its local +z,
// with +y up. The host draws from the first active camera in the scene.
#pragma once

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine {
class Engine;
}

namespace engine::ui {
class RectTransform;
}

namespace engine::render {

class Camera final : public ComponentBase<Camera> {
public:
    float fieldOfView = 60.0f;   // vertical, in degrees
    float nearClipPlane = 0.05f; // world units
    float farClipPlane = 100.0f;
    bool isActive = true;        // a scene may hold spare cameras; only an active one draws
    Color backgroundColor{0.08f, 0.09f, 0.13f, 1.0f};
    // The UI rect the picture is fitted to, so that the 3D view grows and moves with the
    // interface laid over it: the vertical field of view spans the rect's height, centred on
    // it. Null: the field of view spans the screen's height.
    ui::RectTransform* frame = nullptr;

    void RemapReferences(const ReferenceMap& map) override;

    // The first active, enabled camera in the engine's world, in tree order; null when none.
    static Camera* FindActive(const Engine& engine);
};

} // namespace engine::render
