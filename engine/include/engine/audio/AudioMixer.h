// The volumes of the audio sources' output groups (their outputAudioMixerGroup): each group has
// a volume in [0, 1]; a group without one of its own plays at the fallback volume. A source
// plays at its own volume times its group's.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {

class AudioMixer {
public:
    float Volume(std::string_view group) const;
    // Clamped to [0, 1]. Sources already playing follow once the engine applies the mixer.
    void SetVolume(std::string group, float volume);
    void SetFallbackVolume(float volume);
    float fallbackVolume() const { return fallback_; }

private:
    std::map<std::string, float, std::less<>> volumes_;
    float fallback_ = 1.0f;
};

} // namespace engine
