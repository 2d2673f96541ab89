// Sound through SDL_mixer: one mixer channel per audio source, each clip file loaded once.
// A clip whose file is missing is skipped silently; without an audio device the output stays
// silent (and still counts what it was asked to play).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // Every clip asked to play, by name ("ui/back"), in order, heard or not: what a script checks.
    const std::vector<std::string>& played() const { return played_; }
    // The volume a looping clip plays at now; none when no source loops it.
    std::optional<float> LoopVolume(std::string_view clip) const;

private:
    // What one source plays now, as it was asked.
    struct SourceState {
        std::string clip;
        bool loop = false;
        float volume = 1.0f;
    };

    int ChannelFor(engine::ObjectId sourceId);
    Mix_Chunk* Chunk(const std::string& path);

    std::filesystem::path root_;
    bool open_ = false;
    std::map<engine::ObjectId, int> channels_;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_; // owned; null = missing file
    int channelCount_ = 0;
    std::map<engine::ObjectId, SourceState> sources_;
    std::vector<std::string> played_;
    int requested_ = 0;
    int started_ = 0;
};

} // namespace player
