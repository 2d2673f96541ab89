// The move bar: icons, the selected move, and the tap announcement.
#include "game/components/ui/combat/CombatSkillBarUI.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceMap.h"
#include "engine/ui/Image.h"

namespace game {

using CommonData::SkillType;

namespace {

void SetIcon(engine::ui::Button* button, const engine::Sprite* sprite)
{
    if (!button) return;
    // A button without an Image is passed over, so a bar may lack icons and still work.
    if (auto* image = button->GetComponent<engine::ui::Image>()) image->sprite = sprite;
}

void SetInteractable(engine::ui::Button* button, bool interactable)
{
    if (button) button->interactable = interactable;
}

} // namespace

void CombatSkillBarUI::Setup(const engine::Sprite* _melee, const engine::Sprite* _ranged, const engine::Sprite* _special)
{
    SetIcon(meleeImage, _melee);
    SetIcon(rangedImage, _ranged);
    SetIcon(specialImage, _special);
    // Melee is marked as chosen without going through Select, so SelectMove_Event is not raised
    // for this starting choice.
    SetupSkillButtons(SkillType::MELEE);
}

// The chosen move is the one button that can't be pressed. Choosing RANGED disables ranged and
// enables the other two, so the selection can be changed but not announced twice by tapping it
// again.
void CombatSkillBarUI::SetupSkillButtons(SkillType _type)
{
    SetInteractable(meleeImage, _type != SkillType::MELEE);
    SetInteractable(rangedImage, _type != SkillType::RANGED);
    SetInteractable(specialImage, _type != SkillType::SPECIAL);
}

void CombatSkillBarUI::SelectMelee_Click() { Select(SkillType::MELEE); }
void CombatSkillBarUI::SelectRanged_Click() { Select(SkillType::RANGED); }
void CombatSkillBarUI::SelectSpecial_Click() { Select(SkillType::SPECIAL); }

void CombatSkillBarUI::Select(SkillType _type)
{
    // The buttons change before the event goes out, so a listener already finds the bar showing
    // the new move.
    SetupSkillButtons(_type);
    SelectMove_Event.Raise([_type] { return std::tuple(_type); });
}

void CombatSkillBarUI::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(meleeImage);
    map.Remap(rangedImage);
    map.Remap(specialImage);
}

} // namespace game
