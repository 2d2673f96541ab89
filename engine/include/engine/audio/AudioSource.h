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

    // Plays clip from the start; a sound already playing on this source is cut off.
    void Play();
    void Stop();
    bool isPlaying() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    double startedAt_ = -1.0;
};

} // namespace engine
