// Where played sounds go: silent in tests (recording what was played), a mixer in the host.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Handle.h"

namespace engine {

struct AudioClip;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts clip on the channel of source `sourceId`, cutting off what that channel played.
    virtual void Play(ObjectId sourceId, const AudioClip& clip, bool loop) = 0;
    virtual void Stop(ObjectId sourceId) = 0;
};

struct PlayedSound {
    ObjectId sourceId = 0;
    std::string clip;
    double time = 0.0;
};

// The default output: plays nothing and remembers every clip it was asked to play.
class RecordingAudioOutput final : public AudioOutput {
public:
    void Play(ObjectId sourceId, const AudioClip& clip, bool loop) override;
    void Stop(ObjectId sourceId) override;
    const std::vector<PlayedSound>& played() const { return played_; }
    void Clear() { played_.clear(); }

private:
    std::vector<PlayedSound> played_;
};

} // namespace engine
