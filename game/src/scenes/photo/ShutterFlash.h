// The shutter's flash: a white veil over the whole screen that shows at full strength when a
// picture has been taken and fades out in a moment of game time, as a phone's camera does.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Image.h"

namespace engine {
class ReferenceMap;
} // namespace engine

namespace game {

class ShutterFlash final : public engine::ComponentBase<ShutterFlash> {
public:
    static constexpr float FADE_SECONDS = 0.35f;

    engine::ui::Image* veil = nullptr; // its object is hidden between flashes

    // Shows the veil at full strength; it fades from there.
    void Flash();
    bool flashing() const { return left_ > 0.0f; }

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Update(float deltaTime) override;

private:
    float left_ = 0.0f;
};

} // namespace game
