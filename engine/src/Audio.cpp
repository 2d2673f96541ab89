/*
 * Starts and stops clips on the engine's audio output and scales each source's volume by its mixer
 * group. Whether a source is playing is worked out from the engine clock and the clip's length,
 * not asked of the output. RecordingAudioOutput makes no sound: it notes what was played, when and
 * how loud.
 */
#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace engine {

void RecordingAudioOutput::Play(ObjectId sourceId, const AudioClip& clip, bool)
{
    played_.push_back({sourceId, clip.name, Engine::HasCurrent() ? Engine::Current().time() : 0.0});
}

void RecordingAudioOutput::Stop(ObjectId) {}

void RecordingAudioOutput::SetVolume(ObjectId sourceId, float volume) { volumes_[sourceId] = volume; }

float RecordingAudioOutput::VolumeOf(ObjectId sourceId) const
{
    const auto it = volumes_.find(sourceId);
    return it == volumes_.end() ? 1.0f : it->second;
}

float AudioMixer::Volume(std::string_view group) const
{
    const auto it = volumes_.find(group);
    // A group without a volume of its own follows the fallback, even when that changes later.
    return it == volumes_.end() ? fallback_ : it->second;
}

void AudioMixer::SetVolume(std::string group, float volume) { volumes_[std::move(group)] = std::clamp(volume, 0.0f, 1.0f); }

void AudioMixer::SetFallbackVolume(float volume) { fallback_ = std::clamp(volume, 0.0f, 1.0f); }

float AudioSource::EffectiveVolume() const
{
    const float own = std::clamp(volume, 0.0f, 1.0f);
    const Engine* engine = gameObject().engine();
    return engine ? own * engine->mixer().Volume(outputAudioMixerGroup) : own;
}

void AudioSource::ApplyVolume()
{
    // An idle source can wait, since Play sends the volume itself. Passing this check also proves
    // there is an engine.
    if (!isPlaying()) return;
    gameObject().engine()->audio().SetVolume(instanceId(), EffectiveVolume());
}

void AudioSource::Play()
{
    if (!clip || !gameObject().engine()) return;
    Engine& engine = *gameObject().engine();
    engine.audio().Play(instanceId(), *clip, loop);
    engine.audio().SetVolume(instanceId(), EffectiveVolume());
    startedAt_ = engine.time();
}

void AudioSource::Stop()
{
    // A negative start time means not started. A clip that ran out keeps its time, so Stop still
    // reaches the output.
    if (startedAt_ < 0.0 || !gameObject().engine()) return;
    gameObject().engine()->audio().Stop(instanceId());
    startedAt_ = -1.0;
}

bool AudioSource::isPlaying() const
{
    if (!clip || startedAt_ < 0.0 || !gameObject().engine()) return false;
    if (loop) return true;
    // A clip of 2 seconds started at 10 counts as playing until 12.
    return gameObject().engine()->time() - startedAt_ < clip->length;
}

void AudioSource::OnEnable()
{
    // Runs at every enabling, not just the first.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

} // namespace engine
