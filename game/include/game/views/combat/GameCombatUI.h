// The combat HUD's root: fills the two fighter panels and the move bar from the chosen
// characters, shows the round countdown and hit points the round engine announces, and hands
// the player's move taps to the round engine.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Label.h"
#include "game/combat/CombatControl.h"
#include "game/common/CustomEvent.h"
#include "game/common/SubscribingComponent.h"
#include "game/components/ui/combat/CharacterInfoUI.h"
#include "game/components/ui/combat/CombatSkillBarUI.h"

namespace engine {
class ReferenceMap;
} // namespace engine

namespace game {

class GameCombatUI final : public engine::ComponentBase<GameCombatUI, SubscribingComponent> {
public:
    CharacterInfoUI* playerCharacterInfoUI = nullptr;
    CharacterInfoUI* opponentCharacterInfoUI = nullptr;
    engine::ui::Label* roundCounter = nullptr;
    CombatSkillBarUI* combatSkillBarUI = nullptr;
    CombatControl* combatControl = nullptr;

    // The countdown at its full length, both portraits with full pips, the player's move icons.
    void Setup();
    void RefreshRoundTimer(const std::string& _time);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;

private:
    void CombatControl_TimerTic_Event(const Payload* obj);
    void CombatControl_RoundResult_Event(const Payload* obj);
    void CombatControl_CombatResult_Event(const Payload* obj);
    void CombatSkillBarUI_SelectMove_Event(const Payload* obj);
};

} // namespace game
