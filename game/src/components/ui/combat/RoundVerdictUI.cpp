// The round's verdict: both moves, the relation between them, won or lost.
#include "game/components/ui/combat/RoundVerdictUI.h"

#include <cstddef>
#include <string>

#include "engine/scene/ReferenceMap.h"
#include "game/combat/CombatControl.h"

namespace game {

using CommonData::SkillType;

namespace {

// The move's enum value is the index into sprites, so the array must follow the order of
// SkillType. A value outside the three leaves the icon as it was, while the label is still
// written.
void SetMove(engine::ui::Image* icon, engine::ui::Label* label, const std::array<const engine::Sprite*, 3>& sprites,
    SkillType move)
{
    const auto index = static_cast<std::size_t>(move);
    if (icon && index < sprites.size()) icon->sprite = sprites[index];
    if (label) label->text = std::string(EnumName(move));
}

} // namespace

void RoundVerdictUI::Start()
{
    if (panel) panel->SetActive(false);
    connections_.Add(CombatControl::RoundResult_Event.Connect<&RoundVerdictUI::CombatControl_RoundResult_Event>(this));
}

void RoundVerdictUI::CombatControl_RoundResult_Event(const Payload* obj)
{
    const auto round = CombatControl::RoundResult_Event.Read(obj);
    if (!round) return;
    const bool won = round.get<2>();
    SetMove(playerMoveIcon, playerMoveLabel, playerMoveSprites, round.get<3>());
    SetMove(opponentMoveIcon, opponentMoveLabel, opponentMoveSprites, round.get<4>());
    // The relation reads from the player's move to the opponent's, so it follows the player's
    // result.
    if (relationLabel) relationLabel->text = won ? BEATS_TEXT : LOSES_TO_TEXT;
    if (verdictLabel) {
        verdictLabel->text = won ? WON_TEXT : LOST_TEXT;
        verdictLabel->color = won ? wonColor : lostColor;
    }
    // Shown only after the icons and texts are filled in, so the last round's verdict does not
    // appear again.
    if (panel) panel->SetActive(true);
    // Each showing gets its own number, which its hiding sequence carries along.
    StartSequence(HideLater(++shownRound_));
}

engine::Sequence RoundVerdictUI::HideLater(int round)
{
    co_await engine::WaitForSeconds{showTime};
    // Only the latest showing may hide the panel. If round 2 is decided while round 1's wait still
    // runs, that wait ends with 1 against a shownRound_ of 2 and leaves the panel up; round 2's
    // own wait hides it.
    if (round == shownRound_ && panel) panel->SetActive(false);
}

void RoundVerdictUI::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(panel);
    map.Remap(playerMoveIcon);
    map.Remap(playerMoveLabel);
    map.Remap(opponentMoveIcon);
    map.Remap(opponentMoveLabel);
    map.Remap(relationLabel);
    map.Remap(verdictLabel);
}

} // namespace game
