#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace engine {

void RecordingAudioOutput::Play(ObjectId sourceId, const AudioClip& clip, bool)
{
    played_.push_back({sourceId, clip.name, Engine::HasCurrent() ? Engine::Current().time() : 0.0});
}

void RecordingAudioOutput::Stop(ObjectId) {}

void AudioSource::Play()
{
    if (!clip || !gameObject().engine()) return;
    Engine& engine = *gameObject().engine();
    engine.audio().Play(instanceId(), *clip, loop);
    startedAt_ = engine.time();
}

void AudioSource::Stop()
{
    if (startedAt_ < 0.0 || !gameObject().engine()) return;
    gameObject().engine()->audio().Stop(instanceId());
    startedAt_ = -1.0;
}

bool AudioSource::isPlaying() const
{
    if (!clip || startedAt_ < 0.0 || !gameObject().engine()) return false;
    if (loop) return true;
    return gameObject().engine()->time() - startedAt_ < clip->length;
}

void AudioSource::OnEnable()
{
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

} // namespace engine
