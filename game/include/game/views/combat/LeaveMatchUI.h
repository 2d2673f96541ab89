// The pause panel's way out of the match: a leave button that first asks for a confirmation,
// then returns to the main menu through the combat view. The match is simply abandoned.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/views/combat/CombatView.h"

namespace engine {
class ReferenceMap;
} // namespace engine

namespace game {

class LeaveMatchUI final : public engine::ComponentBase<LeaveMatchUI> {
public:
    static inline const std::string QUESTION_TEXT = "Leave the match?";
    static inline const std::string DETAIL_TEXT = "The fight ends here and you return to the menu.";

    engine::GameObject* confirmPanel = nullptr; // the question with its two answers
    CombatView* combatView = nullptr;

    // Bound to the pause panel's leave button: asks first.
    void Leave_Click();
    // Bound to the confirmation's answers.
    void ConfirmLeave_Click();
    void CancelLeave_Click();

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    // The question is never left open behind a closed pause panel.
    void OnDisable() override { CancelLeave_Click(); }
};

} // namespace game
