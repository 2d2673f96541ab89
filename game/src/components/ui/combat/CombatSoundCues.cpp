// The countdown, hit and round-jingle cues on the round engine's channels.
#include "components/ui/combat/CombatSoundCues.h"

#include <charconv>
#include <system_error>

#include "engine/scene/ReferenceMap.h"
#include "game/combat/CombatControl.h"

namespace game {

namespace {

// Sets the clip just before playing, which lets one source serve several cues, as cueSource does
// for the beeps and both jingles. With no source or no clip it does nothing.
void PlayOn(engine::AudioSource* source, const engine::AudioClip* clip)
{
    if (!source || !clip) return;
    source->clip = clip;
    source->Play();
}

} // namespace

void CombatSoundCues::Start()
{
    connections_.Add(
        CombatControl::TimerTic_Event.Connect<&CombatSoundCues::CombatControl_TimerTic_Event>(this),
        CombatControl::RoundResult_Event.Connect<&CombatSoundCues::CombatControl_RoundResult_Event>(this));
}

void CombatSoundCues::CombatControl_TimerTic_Event(const Payload* obj)
{
    // The tick comes every frame; a beep only when the shown second changes to one of the last.
    const auto tick = CombatControl::TimerTic_Event.Read(obj);
    if (!tick) return;
    const std::string& text = tick.get<0>();
    if (text == lastTick_) return;
    // Stored before the text is parsed, so a text that is no number also counts as a change: "3",
    // then "", then "3" beeps twice.
    lastTick_ = text;
    int seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must be a number: "3" passes, while "" and "3s" are silent.
    if (error != std::errc{} || end != text.data() + text.size()) return;
    if (seconds >= 1 && seconds <= countdownBeeps) PlayOn(cueSource, countdownClip);
}

void CombatSoundCues::CombatControl_RoundResult_Event(const Payload* obj)
{
    const auto round = CombatControl::RoundResult_Event.Read(obj);
    if (!round) return;
    PlayOn(hitSource, hitClip);
    // The thud starts now and the jingle runs as a sequence, so this handler does not wait for it.
    StartSequence(Jingle(round.get<2>()));
}

// won is taken by value because the sequence goes on after the handler and its payload reading are
// gone.
engine::Sequence CombatSoundCues::Jingle(bool won)
{
    co_await engine::WaitForSeconds{jingleDelay};
    PlayOn(cueSource, won ? roundWinClip : roundLoseClip);
}

void CombatSoundCues::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(hitSource);
    map.Remap(cueSource);
}

} // namespace game
