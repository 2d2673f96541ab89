// A component that plays one clip at a time through the engine's audio output.
#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace engine {

struct AudioClip;

class AudioSource final : public ComponentBase<AudioSource> {
public:
    const AudioClip* clip = nullptr;
    std::string outputAudioMixerGroup;
    bool playOnAwake = false;
    bool loop = false;
    float volume = 1.0f; // in [0, 1], times the mixer's volume of the source's group

    // Plays clip from the start; a sound already playing on this source is cut off.
    void Play();
    void Stop();
    bool isPlaying() const;
    // What the source plays at now: its volume times its group's in the engine's mixer.
    float EffectiveVolume() const;
    // Hands the current effective volume to the output, for a source that is playing.
    void ApplyVolume();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    double startedAt_ = -1.0;
};

} // namespace engine
