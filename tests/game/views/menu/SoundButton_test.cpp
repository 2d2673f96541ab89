/*
 * Checks that a sound button adds an audio source to its own object, takes clip and mixer group
 * from the configured source, and plays on button clicks. The tests assign that source before the
 * first frame and click after it.
 */
#include "game/views/menu/SoundButton.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "fixtures/MenuPanels.h"

namespace {

using menu_test::MenuPanels;

engine::RecordingAudioOutput& Output(MenuPanels& world) { return static_cast<engine::RecordingAudioOutput&>(world.engine.audio()); }

TEST(SoundButton, EveryTapPlaysTheConfiguredClipFromItsOwnSource)
{
    MenuPanels world;
    engine::AudioClip click{"sfx/click", "sounds/sfx/click.wav", 0.2f};
    auto& sounds = world.engine.CreateObject("Sounds").AddComponent<engine::AudioSource>();
    sounds.clip = &click;
    sounds.outputAudioMixerGroup = "UI";
    // Set on the configured source to prove that looping isn't carried over; a looping click would
    // go on sounding.
    sounds.loop = true;
    auto& object = world.engine.CreateObject("PlayButton");
    auto& button = object.AddComponent<engine::ui::Button>();
    auto& sound = object.AddComponent<game::SoundButton>();
    sound.audio = &sounds;
    world.Frame();

    button.Click();
    button.Click();

    ASSERT_NE(sound._audio, nullptr);
    EXPECT_EQ(&sound._audio->gameObject(), &object);
    EXPECT_EQ(sound._audio->outputAudioMixerGroup, "UI");
    EXPECT_FALSE(sound._audio->loop);
    EXPECT_FALSE(sound._audio->playOnAwake);
    // No frame runs between the two clicks, yet each counts as a play of its own.
    ASSERT_EQ(Output(world).played().size(), 2u);
    EXPECT_EQ(Output(world).played()[0].clip, "sfx/click");
    // The id proves that the button's own source played, not the shared one.
    EXPECT_EQ(Output(world).played()[0].sourceId, sound._audio->instanceId());
}

// With audio left null, a click must be harmless.
TEST(SoundButton, WithoutAConfiguredSourceTapsAreSilent)
{
    MenuPanels world;
    auto& object = world.engine.CreateObject("PlayButton");
    auto& button = object.AddComponent<engine::ui::Button>();
    auto& sound = object.AddComponent<game::SoundButton>();
    world.Frame();

    button.Click();

    EXPECT_NE(sound._audio, nullptr); // added all the same
    EXPECT_TRUE(Output(world).played().empty());
}

} // namespace
