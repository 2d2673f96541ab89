// The round engine: start-up, the per-frame countdown, the verdict at the end of each round and
// the pause before the next one.
#include "game/combat/CombatControl.h"

#include <cmath>
#include <tuple>

#include <fmt/format.h>

#include "combat_rules/RoundRules.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceMap.h"
#include "engine/scene/Transform.h"
#include "game/combat/RuleMoves.h"
#include "game/common/EnumNames.h"
#include "game/managers/ContentManager.h"
#include "game/managers/UserManager.h"

namespace game {

using CommonData::CombatDataSetup;
using CommonData::CombatType;
using CommonData::SkillType;

namespace {

// The seconds left as a whole number, halves away from zero; an integer has no "-0".
long WholeSeconds(float seconds) { return std::lround(seconds); }

// Puts one fighter into its container; null (and a log line) when the scene's data can not
// make one, so the rounds still run without its presentation.
CombatCharControl* PlaceFighter(engine::Transform* container, const engine::Vector3& position,
    const std::string& charID, CombatType combatType)
{
    if (!container) {
        engine::Debug::LogError(fmt::format("SetupModels: no container for {0}", charID));
        return nullptr;
    }
    // The container moves before the character is looked up, so it stands at its arena position
    // even when no model can be placed in it.
    container->SetLocalPosition(position);

    const auto& characters = ContentManager::Get().characterList;
    const auto found = characters.find(charID);
    // The order of the tests matters: the end iterator must not be dereferenced, nor a null
    // character asked for its model.
    if (found == characters.end() || !found->second || !found->second->combatModel) {
        engine::Debug::LogError(fmt::format("SetupModels: no combat model for '{0}'", charID));
        return nullptr;
    }
    const Character_SO& character = *found->second;

    // The copy keeps the template's own placement under its new parent.
    engine::GameObject& fighter = engine::Object::Instantiate(*character.combatModel, &container->gameObject());
    fighter.SetName(character.charID);
    // Any arena other than INDOOR takes the outdoor scale. The value replaces the template's own
    // scale on all three axes.
    const float s = combatType == CombatType::INDOOR ? character.indoorScale : character.outdoorScale;
    fighter.transform().SetLocalScale({s, s, s});

    auto* presenter = fighter.GetComponent<CombatCharControl>();
    // The model stays in the scene in this case, but the null result leaves it without animations
    // from the rounds.
    if (!presenter) engine::Debug::LogError(fmt::format("SetupModels: the combat model of {0} has no presenter", charID));
    return presenter;
}

} // namespace

// Prepares the fighters, health, a first pair of moves and a full clock. The countdown itself is
// released by StartCombat, which sets roundStart.
void CombatControl::Start()
{
    SetupModels();
    CombatSetup();
    currentTime = static_cast<float>(CombatDataSetup::ROUND_TIME);
}

void CombatControl::Update(float deltaTime)
{
    if (!roundStart || pauseGame) return;

    // The round ends on the frame after the clock runs out. With 0.01 seconds left and a frame of
    // 0.016, the time drops to -0.006, which is shown as "0", and the next update takes the other
    // branch.
    if (currentTime > 0.0f) {
        currentTime -= deltaTime;
    } else {
        // Cleared before the verdict starts, so that one round gives one verdict. Left set, it
        // would start another sequence on each following frame.
        roundStart = false;
        StartSequence(SetRoundResult());
    }
    RaiseTimerTic();
}

void CombatControl::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(playerContainer);
    map.Remap(opponentContainer);
}

void CombatControl::StartCombat() { roundStart = true; }

// Update alone reads this flag. The countdown and its ticks stop, while roundStart and currentTime
// keep their values for the round to resume from.
void CombatControl::PauseCombat(bool _pause) { pauseGame = _pause; }

void CombatControl::CombatSetup()
{
    playerHp = CombatDataSetup::TOTAL_HP;
    opponentHP = CombatDataSetup::TOTAL_HP;
    // A default choice, so the first round has a valid pair of moves even if the player picks
    // nothing.
    SetupPlayerMove(SkillType::MELEE);
}

// Each choice draws the opponent's move again, so the two moves change together and always differ.
// Setting playerMove on its own would break that.
void CombatControl::SetupPlayerMove(SkillType _move)
{
    playerMove = _move;
    opponentMove = SetupOpponent(_move);
    engine::Debug::Log(fmt::format(
        "<color=white>PLAYER: {0} / OPPONENT: {1}</color>", EnumName(playerMove), EnumName(opponentMove)));
}

SkillType CombatControl::SetupOpponent(SkillType _playerMove) const
{
    // The engine's random source draws, so a seeded engine plays the same match again.
    const auto others = combat_rules::OtherMoves(RuleMove(_playerMove));
    const int r = engine::Random::Range(0, static_cast<int>(others.size()));
    return GameMove(combat_rules::BotMove(RuleMove(_playerMove), r));
}

bool CombatControl::PlayerWinRound(SkillType _playerMove, SkillType _opponentMove)
{
    return combat_rules::Beats(RuleMove(_playerMove), RuleMove(_opponentMove));
}

void CombatControl::SetupModels()
{
    const UserManager& user = UserManager::Get();
    const auto& arenas = CombatDataSetup::COMBAT_POSITION();
    const auto arena = arenas.find(user.combatType);
    // Both positions are needed, index 0 for the player and 1 for the opponent. Without them the
    // handles are not filled here, and StartCharStates skips a fighter whose handle is empty.
    if (arena == arenas.end() || arena->second.size() < 2) {
        engine::Debug::LogError(
            fmt::format("SetupModels: no fighter positions for the arena {0}", EnumName(user.combatType)));
        return;
    }
    playerCharControl = engine::Handle<CombatCharControl>(
        PlaceFighter(playerContainer, arena->second[0], user.playerCharID, user.combatType));
    opponentCharControl = engine::Handle<CombatCharControl>(
        PlaceFighter(opponentContainer, arena->second[1], user.opponentCharID, user.combatType));
}

engine::Sequence CombatControl::SetRoundResult()
{
    IRoundReferee::Decision refereed;
    if (roundReferee) {
        // The referee decides: the final move goes out and the round waits for the answer, which
        // the log tells with the moves the referee decided.
        roundReferee->AskRound(playerMove);
        while (roundReferee->State() == IRoundReferee::RoundState::Waiting) co_await engine::WaitForNextFrame{};
        if (roundReferee->State() != IRoundReferee::RoundState::Decided) co_return; // the match was interrupted
        refereed = roundReferee->RoundDecision();
        engine::Debug::Log(fmt::format("<color=white>PLAYER: {0} / OPPONENT: {1}</color>",
            EnumName(refereed.playerMove), EnumName(refereed.opponentMove)));
    } else {
        // The draw that counts: against the player's final choice, now (or a tap later this frame).
        SetupPlayerMove(playerMove);
    }
    co_await engine::WaitForEndOfFrame{};

    // A tap while the answer was on its way changes the move held for the next round, not the
    // decided one: the round is told with the decided moves, then the held one is back.
    const SkillType heldMove = playerMove;
    if (roundReferee) {
        playerMove = refereed.playerMove;
        opponentMove = refereed.opponentMove;
    }
    const bool roundResult = roundReferee ? refereed.playerWonRound : PlayerWinRound(playerMove, opponentMove);
    if (roundReferee) {
        playerHp = refereed.playerHp;
        opponentHP = refereed.opponentHp;
    } else if (roundResult) {
        --opponentHP;
    } else {
        --playerHp;
    }
    if (roundResult) {
        engine::Debug::Log(fmt::format("<color=green>PLAYER: {0} HP:{1} / OPPONENT: {2} HP:{3}</color>",
            EnumName(playerMove), playerHp, EnumName(opponentMove), opponentHP));
    } else {
        engine::Debug::Log(fmt::format("<color=red>PLAYER: {0} {1} / OPPONENT: {2} {3}</color>", EnumName(playerMove),
            playerHp, EnumName(opponentMove), opponentHP));
    }

    StartSequence(VerifyNextRound(roundResult));
    RoundResult_Event.Raise(
        [&] { return std::tuple(playerHp, opponentHP, roundResult, playerMove, opponentMove); });
    if (roundReferee) playerMove = heldMove;
}

// Ends the match or prepares the next round. A round costs exactly one side one point, so both can
// not reach zero together. The two match endings return with roundStart still false, which keeps
// Update idle.
engine::Sequence CombatControl::VerifyNextRound(bool _roundResult)
{
    if (playerHp == 0) {
        engine::Debug::Log("<color=red>YOU LOSE</color>");
        StartCharStates(_roundResult, true, false);
        CombatResult_Event.Raise([] { return std::tuple(false); });
        co_return;
    }
    if (opponentHP == 0) {
        engine::Debug::Log("<color=green>YOU WIN</color>");
        StartCharStates(_roundResult, true, true);
        CombatResult_Event.Raise([] { return std::tuple(true); });
        co_return;
    }

    StartCharStates(_roundResult, false, false);
    co_await engine::WaitForSeconds{CombatDataSetup::ROUND_ANIMATION_TIME};
    // The clock is refilled here but not announced yet: Update returns early while roundStart is
    // false, so the old text stays through the second wait.
    currentTime = static_cast<float>(CombatDataSetup::ROUND_TIME);
    co_await engine::WaitForSeconds{NEXT_ROUND_DELAY};
    // Shows the full time just before the countdown is released.
    RaiseTimerTic();
    roundStart = true;
}

// Gives the two fighters mirrored results. When the player loses the match, the player gets false
// for both round and match, and the opponent gets true for both. While the match goes on, both
// match results are false.
void CombatControl::StartCharStates(bool _roundResult, bool _endMatch, bool _playerWonMatch)
{
    // Both belong to this component: the player's first, then the opponent's.
    if (CombatCharControl* player = playerCharControl.Get())
        StartSequence(player->SetCharState(_roundResult, playerMove, _endMatch, _endMatch && _playerWonMatch));
    if (CombatCharControl* opponent = opponentCharControl.Get())
        StartSequence(opponent->SetCharState(!_roundResult, opponentMove, _endMatch, _endMatch && !_playerWonMatch));
}

void CombatControl::RaiseTimerTic()
{
    const long seconds = WholeSeconds(currentTime);
    TimerTic_Event.RaiseKept(timerTic_, seconds, [seconds] { return std::tuple(std::to_string(seconds)); });
}

} // namespace game
