/*
 * Plays clips through the SDL-backed output, once with SDL's dummy driver and once with a driver
 * name SDL does not know, and checks its counters. Each test sets the driver in the environment
 * before building the output, and the inner scope destroys the output before SDL_Quit.
 */
#include "player/audio/MixerAudioOutput.h"

#include <cstdlib>

#include <gtest/gtest.h>
#include <SDL.h>

#include "engine/audio/AudioClip.h"

namespace player {
namespace {

TEST(MixerAudioOutput, WithoutARealDevicePlaysSilentlyAndNeverCrashes)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_Init(0);
    {
        MixerAudioOutput out(ZEPHON_CONTENT_DIR);
        const engine::AudioClip click{"ui/click", "sounds/ui/click.wav", 0.06f};
        const engine::AudioClip missing{"nope", "sounds/no/such.wav", 0};
        out.Play(1, click, false);
        out.Play(1, click, true); // the same source again cuts itself off
        out.Play(2, missing, false);
        for (engine::ObjectId id = 10; id < 90; ++id) out.Play(id, click, false); // more sources than channels
        out.Stop(1);
        out.Stop(999); // never played
        // Three plays above plus 80 from the loop (ids 10 to 89) make 83. The missing clip counts
        // as requested, and the stops add nothing.
        EXPECT_EQ(out.requested(), 83);
        // A missing file is skipped: it never reaches a channel.
        EXPECT_LE(out.started(), out.open() ? 82 : 0);
    }
    SDL_Quit();
}

TEST(MixerAudioOutput, WithNoAudioDriverAtAllStaysSilent)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SDL_Init(0);
    {
        MixerAudioOutput out(ZEPHON_CONTENT_DIR);
        EXPECT_FALSE(out.open());
        out.Play(1, engine::AudioClip{"ui/click", "sounds/ui/click.wav", 0.06f}, false);
        out.Stop(1);
        EXPECT_EQ(out.started(), 0);
    }
    SDL_Quit();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

} // namespace
} // namespace player
