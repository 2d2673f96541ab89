// The round engine of a match between the player and the computer: hit points, moves, the
// countdown of each round, the opponent's draw, the verdict, and the three channels that
// announce the countdown, each round's result and the match's result.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/sequence/Sequence.h"
#include "game/common/CommonData.h"
#include "game/common/CustomEvent.h"
#include "game/combat/CombatCharControl.h"
#include "game/combat/IRoundReferee.h"

namespace engine {
class ReferenceMap;
class Transform;
} // namespace engine

namespace game {

class CombatControl final : public engine::ComponentBase<CombatControl> {
public:
    std::int32_t playerHp = 0;
    std::int32_t opponentHP = 0;
    CommonData::SkillType playerMove = CommonData::SkillType::MELEE;
    CommonData::SkillType opponentMove = CommonData::SkillType::MELEE;
    // Parents of the two fighters, set in the scene.
    engine::Transform* playerContainer = nullptr;
    engine::Transform* opponentContainer = nullptr;
    // Set in the scene of a refereed match: each round's decision is the referee's, not this
    // component's draw. Null for a practice match, which the game decides itself.
    IRoundReferee* roundReferee = nullptr;

    // Every frame of a countdown. Payload: 0 the seconds left as whole-number text
    // (std::string, "5" .. "0"); the same payload while the text stays.
    static inline EventChannel<CombatControl, std::string> TimerTic_Event;
    // After each round's verdict. Payload: 0 playerHp, 1 opponentHP (std::int32_t), 2 the player
    // won the round (bool), 3 playerMove, 4 opponentMove (CommonData::SkillType).
    static inline EventChannel<CombatControl, std::int32_t, std::int32_t, bool, CommonData::SkillType, CommonData::SkillType> RoundResult_Event;
    // When a fighter is out of hit points. Payload: 0 the player won the match (bool).
    static inline EventChannel<CombatControl, bool> CombatResult_Event;

    // Starts the first round's countdown; called once the fighters are deployed.
    void StartCombat();
    // Freezes (true) or resumes (false) the countdown and its ticks.
    void PauseCombat(bool _pause);
    // Full hit points on both sides, the player on MELEE.
    void CombatSetup();
    // Stores the player's move and draws (and logs) an opponent move against it.
    void SetupPlayerMove(CommonData::SkillType _move);
    // One of the two moves other than the player's, each with probability one half.
    CommonData::SkillType SetupOpponent(CommonData::SkillType _playerMove) const;
    // Melee beats ranged, ranged beats special, special beats melee; equal moves never win.
    static bool PlayerWinRound(CommonData::SkillType _playerMove, CommonData::SkillType _opponentMove);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;
    void Update(float deltaTime) override;

private:
    // Between a round's presentation and the next countdown.
    static constexpr float NEXT_ROUND_DELAY = 1.0f;

    void SetupModels();
    engine::Sequence SetRoundResult();
    engine::Sequence VerifyNextRound(bool _roundResult);
    void StartCharStates(bool _roundResult, bool _endMatch, bool _playerWonMatch);
    void RaiseTimerTic();

    bool pauseGame = false;
    bool roundStart = false;
    float currentTime = 0.0f;
    // The countdown's payload, made again when its whole seconds change.
    KeptPayload<long> timerTic_;
    // Checked before use: the fighters may be gone while a round's sequences still run.
    engine::Handle<CombatCharControl> playerCharControl;
    engine::Handle<CombatCharControl> opponentCharControl;
};

} // namespace game
