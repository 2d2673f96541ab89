// The bar of the three move buttons; the selected move's button is the one that can not be
// tapped. A tap announces the move on SelectMove_Event.
#pragma once

#include "engine/resources/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "game/common/CommonData.h"
#include "game/common/CustomEvent.h"

namespace engine {
class ReferenceMap;
} // namespace engine

namespace game {

class CombatSkillBarUI final : public engine::ComponentBase<CombatSkillBarUI> {
public:
    // The three move buttons; each one's image shows the move's icon.
    engine::ui::Button* meleeImage = nullptr;
    engine::ui::Button* rangedImage = nullptr;
    engine::ui::Button* specialImage = nullptr;

    // A move button was tapped. Payload: 0 the move (CommonData::SkillType).
    static inline EventChannel<CombatSkillBarUI, CommonData::SkillType> SelectMove_Event;

    // Puts the three icons on the buttons and selects MELEE, as the round engine starts.
    void Setup(const engine::Sprite* _melee, const engine::Sprite* _ranged, const engine::Sprite* _special);
    // Every button but the one of _type can be tapped.
    void SetupSkillButtons(CommonData::SkillType _type);

    // Bound to the three buttons.
    void SelectMelee_Click();
    void SelectRanged_Click();
    void SelectSpecial_Click();

    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    void Select(CommonData::SkillType _type);
};

} // namespace game
