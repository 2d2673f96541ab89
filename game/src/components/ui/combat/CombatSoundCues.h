// The fight's own sounds, beside the fighters' attack clips: a beep for each of the countdown's
// last seconds, the thud of the hit when a round is decided, and a short jingle for the round
// won or lost once the blow has landed.
#pragma once

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"
#include "game/common/CustomEvent.h"
#include "game/common/SubscribingComponent.h"

namespace engine {
class ReferenceMap;
} // namespace engine

namespace game {

class CombatSoundCues final : public engine::ComponentBase<CombatSoundCues, SubscribingComponent> {
public:
    // Two sources, so that the jingle does not cut the hit off.
    engine::AudioSource* hitSource = nullptr;
    engine::AudioSource* cueSource = nullptr;
    const engine::AudioClip* countdownClip = nullptr;
    const engine::AudioClip* hitClip = nullptr;
    const engine::AudioClip* roundWinClip = nullptr;
    const engine::AudioClip* roundLoseClip = nullptr;
    int countdownBeeps = 3;       // the last seconds that beep: "3", "2", "1"
    float jingleDelay = 0.6f;     // seconds from the decision to the jingle

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;

private:
    void CombatControl_TimerTic_Event(const Payload* obj);
    void CombatControl_RoundResult_Event(const Payload* obj);
    engine::Sequence Jingle(bool won);

    std::string lastTick_;
};

} // namespace game
