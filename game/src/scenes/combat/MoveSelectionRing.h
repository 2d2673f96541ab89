// Marks the chosen move on the move bar. The bar keeps the chosen move's button from being
// tapped again; the scene draws that button at full colour with this ring around it, so that
// "chosen" never looks like "can't be used".
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

namespace engine {
class ReferenceMap;
} // namespace engine

namespace game {

class MoveSelectionRing final : public engine::ComponentBase<MoveSelectionRing> {
public:
    engine::ui::Button* button = nullptr; // the move's button
    engine::GameObject* ring = nullptr;   // shown while its move is the chosen one

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override { Refresh(); }
    void Update(float) override { Refresh(); }

private:
    void Refresh();
};

} // namespace game
