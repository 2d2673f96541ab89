// Where played sounds go: silent in tests (recording what was played), a mixer in the host.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/scene/ObjectId.h"

namespace engine {

struct AudioClip;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts clip on the channel of source `sourceId`, cutting off what that channel played.
    virtual void Play(ObjectId sourceId, const AudioClip& clip, bool loop) = 0;
    virtual void Stop(ObjectId sourceId) = 0;
    // The volume in [0, 1] of what the channel of `sourceId` plays, now and from now on.
    virtual void SetVolume(ObjectId sourceId, float volume) = 0;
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
    void SetVolume(ObjectId sourceId, float volume) override;
    const std::vector<PlayedSound>& played() const { return played_; }
    void Clear() { played_.clear(); }
    // The last volume set for a source's channel; 1 for one never set.
    float VolumeOf(ObjectId sourceId) const;

private:
    std::vector<PlayedSound> played_;
    std::map<ObjectId, float> volumes_;
};

} // namespace engine
