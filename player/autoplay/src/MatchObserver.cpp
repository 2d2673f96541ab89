// The match observer.
#include "autoplay/MatchObserver.h"

#include "engine/core/Engine.h"
#include "game/combat/CombatControl.h"

namespace autoplay {

using game::CombatControl;
using game::PayloadAt;
using game::CommonData::SkillType;

// Listens on the channels that are current at construction; the overload with an engine names them
// and does not depend on that.
MatchObserver::MatchObserver(bool countdownExpected)
    : MatchObserver(engine::CurrentChannels(), countdownExpected)
{
}

MatchObserver::MatchObserver(engine::Engine& engine, bool countdownExpected)
    : MatchObserver(&engine.channels(), countdownExpected)
{
}

// The handlers are bound to `this`, so the observer must stay at its address while `connections_`
// holds them.
MatchObserver::MatchObserver(engine::ChannelSlots* channels, bool countdownExpected)
    : awaitingCountdown_(countdownExpected)
{
    connections_.Add(
        CombatControl::TimerTic_Event.Connect<&MatchObserver::CombatControl_TimerTic_Event>(channels, this),
        CombatControl::RoundResult_Event.Connect<&MatchObserver::CombatControl_RoundResult_Event>(channels, this),
        CombatControl::CombatResult_Event.Connect<&MatchObserver::CombatControl_CombatResult_Event>(channels, this));
}

// Reading clears the flag, so each countdown is reported once: a second call before the next
// countdown opens returns false.
bool MatchObserver::TakeCountdownBegan()
{
    const bool began = countdownBegan_;
    countdownBegan_ = false;
    return began;
}

// Every tick is recorded, but only one that was awaited raises the flag. Of three ticks in a
// round, the first sets `countdownBegan_` and the other two stop at the early return.
void MatchObserver::CombatControl_TimerTic_Event(const game::Payload* payload)
{
    ticks.push_back({PayloadAt<std::string>(payload, 0), engine::Time::frameCount(), engine::Time::time()});
    order.emplace_back("tick");
    // The first tick after the match starts or after a round's presentation opens a countdown.
    if (!awaitingCountdown_) return;
    awaitingCountdown_ = false;
    countdownBegan_ = true;
}

// The payload is read by position: two integers, a flag, then two moves. A change in the sender's
// order must be made here too.
void MatchObserver::CombatControl_RoundResult_Event(const game::Payload* payload)
{
    rounds.push_back({PayloadAt<std::int32_t>(payload, 0), PayloadAt<std::int32_t>(payload, 1), PayloadAt<bool>(payload, 2),
        PayloadAt<SkillType>(payload, 3), PayloadAt<SkillType>(payload, 4), engine::Time::frameCount(), engine::Time::time()});
    order.emplace_back("round");
    // Awaits the next round's countdown unless the match is over; after that a late tick is still
    // recorded but opens nothing.
    awaitingCountdown_ = !matchOver();
}

void MatchObserver::CombatControl_CombatResult_Event(const game::Payload* payload)
{
    results.push_back(PayloadAt<bool>(payload, 0));
    order.emplace_back("result");
    // Holds the time of the latest result event, since each one overwrites it.
    resultTime = engine::Time::time();
}

} // namespace autoplay
