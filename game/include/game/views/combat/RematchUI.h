// The result panel's rematch: shown with the way back to the menu, it plays the same match
// again (the same character against the same opponent in the same arena).
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class RematchUI final : public engine::ComponentBase<RematchUI> {
public:
    engine::GameObject* returnButton = nullptr; // the rematch shows when this does
    engine::GameObject* rematchButton = nullptr;

    // Bound to the rematch button: loads the combat scene again with the player's choices.
    void Rematch_Click();

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Update(float deltaTime) override;
};

} // namespace game
