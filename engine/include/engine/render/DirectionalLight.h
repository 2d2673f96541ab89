// Sunlight for the flat-shaded 3D world: one direction, a colour and an ambient floor so that
// faces turned away from the light stay readable. Without one the host uses these defaults.
#pragma once

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine {
class Engine;
}

namespace engine::render {

class DirectionalLight final : public ComponentBase<DirectionalLight> {
public:
    Vector3 direction{-0.35f, -1.0f, 0.55f}; // where the light travels, world space (need not be unit)
    Color color{1.0f, 0.97f, 0.92f, 1.0f};
    float intensity = 1.0f;
    float ambient = 0.35f; // the share of the colour a face gets with no light on it

    // The first active, enabled light in the engine's world; null when none.
    static DirectionalLight* FindActive(const Engine& engine);
};

} // namespace engine::render
