// A rewarded match as the combat scene plays it: the backend starts it and decides every round.
// The round engine hands it each round's final move (as its referee); while the answer is on its
// way the HUD shows a short wait mark beside the counter, a round whose answer misses its deadline
// is asked for again (the backend decides a round once and answers a repeat with the same result),
// and after a longer outage the match is shown as interrupted and the player goes back to the
// menu. At the end it shows the reward on the result panel and has the wallet downloaded again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "backend_client/BackendError.h"
#include "backend_client/BackendModels.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/Label.h"
#include "game/combat/IRoundReferee.h"

namespace game {

class RefereedMatch final : public engine::ComponentBase<RefereedMatch>, public IRoundReferee {
public:
    // Seconds of game time an answer may take before the same call is sent again.
    static constexpr float ANSWER_DEADLINE = 4.0f;
    // Seconds of game time without the answer a round (or the start) waits for, after which the
    // match counts as interrupted.
    static constexpr float OUTAGE_LIMIT = 20.0f;
    // Seconds the interruption notice stands before the menu loads.
    static constexpr float INTERRUPTED_NOTICE_TIME = 4.0f;
    static constexpr const char* WAIT_MARK = "\u2026";

    // Shown while a round's answer is awaited: the mark beside the round counter.
    engine::GameObject* waitMark = nullptr;
    // Shown once the match is interrupted, over everything.
    engine::GameObject* interruptedNotice = nullptr;
    // On the result panel: the reward of the match, or that the day's rewarded wins are used up.
    engine::ui::Label* rewardLabel = nullptr;

    void AskRound(CommonData::SkillType _finalMove) override;
    RoundState State() const override { return state_; }
    const Decision& RoundDecision() const override { return decision_; }

    // What the backend named the match; empty until it has started.
    const std::string& MatchId() const { return matchId_; }
    // The round asked last (1 for the first).
    std::int32_t Round() const { return round_; }
    // The reward of the last round, once the match is over.
    const std::optional<backend_client::MatchReward>& Reward() const { return reward_; }
    // The result panel's words for a reward.
    static std::string RewardText(const backend_client::MatchReward& _reward);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;
    void Update(float deltaTime) override;

private:
    // What is waiting for the backend: nothing, the start, or the round asked last.
    enum class Pending { None, Start, Round };

    void SendStart();
    void SendRound();
    void OnStarted(const backend_client::StartMatchResult& _result, int _attempt);
    void OnRoundPlayed(const backend_client::PlayRoundResult& _result);
    void OnFailure(const backend_client::BackendError& _error);
    void Interrupt(const std::string& _why);
    engine::Sequence ReturnToMenu();
    // A callback of the backend client that reaches this component only while it is alive.
    template <class Arg>
    auto Bound(void (RefereedMatch::*handler)(const Arg&));

    std::string matchId_;
    std::int32_t round_ = 0;
    CommonData::SkillType finalMove_ = CommonData::SkillType::MELEE;
    RoundState state_ = RoundState::Idle;
    Decision decision_;
    std::optional<backend_client::MatchReward> reward_;
    Pending pending_ = Pending::None;
    // Game time since the awaited call was last sent, and since the wait began.
    float sinceSent_ = 0.0f;
    float waited_ = 0.0f;
    // How many starts were sent; only the last one's answer counts. One is sent at a time.
    int startAttempts_ = 0;
    bool startInFlight_ = false;
};

} // namespace game
