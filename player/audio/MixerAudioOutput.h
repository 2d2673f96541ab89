// Sound through SDL_mixer: one mixer channel per audio source, each clip file loaded once.
// A clip whose file is missing is skipped silently; without an audio device the output stays
// silent (and still counts what it was asked to play).
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "engine/audio/AudioOutput.h"

struct Mix_Chunk;

namespace player {

class MixerAudioOutput final : public engine::AudioOutput {
public:
    explicit MixerAudioOutput(std::filesystem::path contentRoot);
    ~MixerAudioOutput() override;
    MixerAudioOutput(const MixerAudioOutput&) = delete;
    MixerAudioOutput& operator=(const MixerAudioOutput&) = delete;

    void Play(engine::ObjectId sourceId, const engine::AudioClip& clip, bool loop) override;
    void Stop(engine::ObjectId sourceId) override;
    void SetVolume(engine::ObjectId sourceId, float volume) override;

    // False when no audio device could be opened: everything is silent.
    bool open() const { return open_; }
    // Plays asked for, and plays that reached a channel.
    int requested() const { return requested_; }
    int started() const { return started_; }

private:
    int ChannelFor(engine::ObjectId sourceId);
    Mix_Chunk* Chunk(const std::string& path);

    std::filesystem::path root_;
    bool open_ = false;
    std::map<engine::ObjectId, int> channels_;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_; // owned; null = missing file
    int channelCount_ = 0;
    int requested_ = 0;
    int started_ = 0;
};

} // namespace player
