// The SDL_mixer output.
#include "player/audio/MixerAudioOutput.h"

#include <algorithm>
#include <iostream>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/AudioClip.h"

namespace player {
namespace {

// Plays the engine's audio sources through SDL_mixer, giving each source that plays a mixer
// channel and keeping loaded files by path. Play notes the request in requested_, played_ and
// sources_ before it looks at the device, so these records fill even when no audio could be
// opened. The constructor sets open_ only once the device is open, and playing, stopping, volume
// changes and clean-up leave the mixer alone without it.
constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 64; // beyond this, sources share channels that have gone quiet

} // namespace

MixerAudioOutput::MixerAudioOutput(std::filesystem::path contentRoot)
    : root_(std::move(contentRoot))
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Undone here because the destructor returns early when open_ was not set.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    channelCount_ = Mix_AllocateChannels(kFirstChannels);
}

MixerAudioOutput::~MixerAudioOutput()
{
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudioOutput::ChannelFor(engine::ObjectId sourceId)
{
    if (auto it = channels_.find(sourceId); it != channels_.end()) return it->second;
    // Stop leaves entries in channels_, so below the limit its size is the next unused channel.
    int channel = static_cast<int>(channels_.size());
    if (channel >= kMaxChannels) {
        // Take over the channel of a source that is quiet now.
        for (auto it = channels_.begin(); it != channels_.end(); ++it)
            if (!Mix_Playing(it->second)) {
                channel = it->second;
                channels_.erase(it);
                break;
            }
        // Nobody was quiet, so the channel is shared: source 130 gets 130 % 64 = 2, and playing
        // there cuts off what was sounding.
        if (channel >= kMaxChannels) channel = static_cast<int>(sourceId % kMaxChannels);
    }
    // Grows by doubling, so needing channel 16 when there are 16 makes 32.
    if (channel >= channelCount_) channelCount_ = Mix_AllocateChannels(std::min(kMaxChannels, std::max(channel + 1, channelCount_ * 2)));
    channels_[sourceId] = channel;
    return channel;
}

Mix_Chunk* MixerAudioOutput::Chunk(const std::string& path)
{
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV((root_ / path).string().c_str());
    if (!chunk) std::cerr << "Missing sound: " << path << '\n'; // once per file: it stays silent
    // A failed load is kept as null, so the file is not tried again.
    chunks_.emplace(path, chunk);
    return chunk;
}

void MixerAudioOutput::Play(engine::ObjectId sourceId, const engine::AudioClip& clip, bool loop)
{
    ++requested_;
    played_.push_back(clip.name);
    sources_[sourceId] = SourceState{clip.name, loop, 1.0f};
    if (!open_) return;
    Mix_Chunk* chunk = Chunk(clip.path);
    if (!chunk) return;
    const int channel = ChannelFor(sourceId);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) >= 0) ++started_;
}

void MixerAudioOutput::Stop(engine::ObjectId sourceId)
{
    sources_.erase(sourceId);
    if (!open_) return;
    if (auto it = channels_.find(sourceId); it != channels_.end()) Mix_HaltChannel(it->second);
}

void MixerAudioOutput::SetVolume(engine::ObjectId sourceId, float volume)
{
    if (auto it = sources_.find(sourceId); it != sources_.end()) it->second.volume = std::clamp(volume, 0.0f, 1.0f);
    if (!open_) return;
    const auto it = channels_.find(sourceId);
    if (it == channels_.end()) return;
    // The added 0.5 rounds to the nearest step: 0.7 of 128 is 89.6 and becomes 90.
    Mix_Volume(it->second, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

// Answers from the record Play and SetVolume keep, not from the mixer, so it works without a
// device.
std::optional<float> MixerAudioOutput::LoopVolume(std::string_view clip) const
{
    for (const auto& [id, source] : sources_)
        if (source.loop && source.clip == clip) return source.volume;
    return std::nullopt;
}

} // namespace player
