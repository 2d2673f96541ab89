// Listens to the round engine's three channels for as long as it lives: every countdown tick,
// every round's verdict and the match result, each with the frame and game time it came at, in
// the order they came. Also tells a player when a countdown has begun, the moment to think of
// a move.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/common/CommonData.h"
#include "game/common/CustomEvent.h"

namespace engine {
class ChannelSlots;
class Engine;
} // namespace engine

namespace autoplay {

class MatchObserver {
public:
    struct Tick {
        std::string text;
        long frame = 0;
        double time = 0.0;
    };
    struct Round {
        std::int32_t playerHp = 0;
        std::int32_t opponentHP = 0;
        bool playerWon = false;
        game::CommonData::SkillType playerMove = game::CommonData::SkillType::MELEE;
        game::CommonData::SkillType opponentMove = game::CommonData::SkillType::MELEE;
        long frame = 0;
        double time = 0.0;
    };

    // `countdownExpected`: whether the next tick opens a countdown; a player who starts the
    // match itself arms it with ExpectCountdown once the match is started.
    // It listens to the current engine, or to the one given.
    explicit MatchObserver(bool countdownExpected = true);
    MatchObserver(engine::Engine& engine, bool countdownExpected);
    MatchObserver(const MatchObserver&) = delete;
    MatchObserver& operator=(const MatchObserver&) = delete;

    void ExpectCountdown() { awaitingCountdown_ = true; }
    // True once for each countdown that began since the last call.
    bool TakeCountdownBegan();
    bool matchOver() const { return !results.empty(); }
    bool playerWon() const { return !results.empty() && results.back(); }

    std::vector<Tick> ticks;
    std::vector<Round> rounds;
    std::vector<bool> results;
    std::vector<std::string> order; // "tick", "round", "result"
    double resultTime = -1.0;

    void CombatControl_TimerTic_Event(const game::Payload* payload);
    void CombatControl_RoundResult_Event(const game::Payload* payload);
    void CombatControl_CombatResult_Event(const game::Payload* payload);

private:
    MatchObserver(engine::ChannelSlots* channels, bool countdownExpected);

    game::Connections connections_; // every subscription, unsubscribed when this goes
    bool awaitingCountdown_;
    bool countdownBegan_ = false;
};

} // namespace autoplay
