// The combat HUD: set-up from the roster, and the round engine's channels shown on the panels.
#include "game/views/combat/GameCombatUI.h"

#include <cstdint>

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/scene/ReferenceMap.h"
#include "game/common/CommonData.h"
#include "game/data/Character_SO.h"
#include "game/managers/ContentManager.h"
#include "game/managers/UserManager.h"

namespace game {

using CommonData::CombatDataSetup;
using CommonData::SkillType;

namespace {

// The roster entry of a fighter; null (and a log line) when the roster does not hold it.
const Character_SO* FindCharacter(const std::string& charID)
{
    const auto& characters = ContentManager::Get().characterList;
    const auto found = characters.find(charID);
    if (found == characters.end() || !found->second) {
        engine::Debug::LogError(fmt::format("GameCombatUI: no roster entry for '{0}'", charID));
        return nullptr;
    }
    return found->second;
}

} // namespace

void GameCombatUI::Start()
{
    Setup();
    connections_.Add(
        CombatControl::TimerTic_Event.Connect<&GameCombatUI::CombatControl_TimerTic_Event>(this),
        CombatControl::RoundResult_Event.Connect<&GameCombatUI::CombatControl_RoundResult_Event>(this),
        CombatControl::CombatResult_Event.Connect<&GameCombatUI::CombatControl_CombatResult_Event>(this),
        CombatSkillBarUI::SelectMove_Event.Connect<&GameCombatUI::CombatSkillBarUI_SelectMove_Event>(this));
}

void GameCombatUI::Setup()
{
    RefreshRoundTimer(std::to_string(CombatDataSetup::ROUND_TIME));

    const UserManager& user = UserManager::Get();
    // A fighter missing from the roster gets empty pictures; pips and buttons still start right.
    const Character_SO* player = FindCharacter(user.playerCharID);
    if (playerCharacterInfoUI) playerCharacterInfoUI->Setup(player ? player->combatPortrait : nullptr);
    if (combatSkillBarUI) {
        combatSkillBarUI->Setup(player ? player->meleeSkillSprite : nullptr, player ? player->rangedSkillSprite : nullptr,
            player ? player->specialSkillSprite : nullptr);
    }
    const Character_SO* opponent = FindCharacter(user.opponentCharID);
    if (opponentCharacterInfoUI) opponentCharacterInfoUI->Setup(opponent ? opponent->combatPortrait : nullptr);
}

void GameCombatUI::RefreshRoundTimer(const std::string& _time)
{
    if (roundCounter) roundCounter->text = _time;
}

void GameCombatUI::CombatControl_TimerTic_Event(const Payload* obj)
{
    if (const auto tick = CombatControl::TimerTic_Event.Read(obj)) RefreshRoundTimer(tick.get<0>());
}

void GameCombatUI::CombatControl_RoundResult_Event(const Payload* obj)
{
    const auto round = CombatControl::RoundResult_Event.Read(obj);
    if (!round) return;
    if (playerCharacterInfoUI) playerCharacterInfoUI->RefreshHP(round.get<0>());
    if (opponentCharacterInfoUI) opponentCharacterInfoUI->RefreshHP(round.get<1>());
}

// The end of the match is shown by the screen flow.
void GameCombatUI::CombatControl_CombatResult_Event(const Payload*) {}

void GameCombatUI::CombatSkillBarUI_SelectMove_Event(const Payload* obj)
{
    const auto move = CombatSkillBarUI::SelectMove_Event.Read(obj);
    if (move && combatControl) combatControl->SetupPlayerMove(move.get<0>());
}

void GameCombatUI::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(playerCharacterInfoUI);
    map.Remap(opponentCharacterInfoUI);
    map.Remap(roundCounter);
    map.Remap(combatSkillBarUI);
    map.Remap(combatControl);
}

} // namespace game
