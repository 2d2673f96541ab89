/*
 * Drives the sound settings by tapping through a booted, signed-in menu, and checks three things
 * together: the texts on the panel, the volume the audio output recorded for a source, and what a
 * later run reads back. The settings live in a data folder that each test makes for itself, so a
 * second menu built on the same folder stands for the next run of the game. Further tests cover a
 * garbled settings file and the look of the panel.
 */
#include "game/views/menu/SoundSettingsUI.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/ui/RectTransform.h"
#include "fixtures/MenuScene.h"
#include "tests/support/TempDirectory.h"
#include "game/managers/SoundSettings.h"

namespace {

namespace paths = game::menu_paths;
using menu_test::MenuScene;

using testsupport::TempDirectory;

// A menu whose sound settings are kept in the given folder. The folder must outlive the menu, so
// tests declare it first.
struct SignedInMenu : MenuScene {
    explicit SignedInMenu(const TempDirectory& data)
    {
        // The data folder has to be set before Boot, as the tests expect the stored volumes and
        // mute to be in force once the menu is up.
        engine.settings().values[game::SoundSettings::DATA_DIR_SETTING] = data.path().string();
        SignedInWith({"ZEPHONAR"});
        Boot();
    }
    // The cast is unchecked: it holds only while the scene's engine runs on the recording output,
    // which keeps the volume of each source by its instance id.
    engine::RecordingAudioOutput& output() { return static_cast<engine::RecordingAudioOutput&>(engine.audio()); }
    engine::AudioSource& music() { return *Find(paths::MENU_MUSIC)->GetComponent<engine::AudioSource>(); }
    engine::AudioSource& click() { return *Find("MenuAudio")->GetComponent<engine::AudioSource>(); }
    // How far the music bar's fill reaches.
    float MusicBar() const
    {
        const auto* fill = Find(paths::SOUND_BLOCK)->GetComponent<game::SoundSettingsUI>()->musicFill;
        return fill->GetComponent<engine::ui::RectTransform>()->size().x;
    }
};

TEST(SoundSettingsUI, TheMenuThemeLoopsInTheMusicGroupFromTheStart)
{
    TempDirectory data("zephon-sound-theme");
    SignedInMenu menu(data);
    EXPECT_TRUE(menu.music().isPlaying());
    EXPECT_TRUE(menu.music().loop);
    EXPECT_EQ(menu.music().outputAudioMixerGroup, game::SoundSettings::MUSIC_GROUP);
    ASSERT_NE(menu.music().clip, nullptr);
    EXPECT_GT(menu.music().clip->length, 90.0f); // the real theme, found and read: over a minute and a half
}

TEST(SoundSettingsUI, VolumeStepsAndMuteReachEveryPlayingSourceAtOnceAndAreKeptForTheNextRun)
{
    // Declared outside the inner block, so the folder and the file in it are still there when the
    // second menu boots.
    TempDirectory data("zephon-sound-steps");
    {
        SignedInMenu menu(data);
        ASSERT_TRUE(menu.input.TapPath(paths::SETTINGS));
        ASSERT_TRUE(menu.Visible(paths::SOUND_BLOCK));
        EXPECT_EQ(menu.Text(paths::MUSIC_VALUE), "70%");
        EXPECT_EQ(menu.Text(paths::EFFECTS_VALUE), "100%");

        // One tap is a step of ten points: 70, 60, 50, 40.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(menu.input.TapPath(paths::MUSIC_DOWN));
        EXPECT_EQ(menu.Text(paths::MUSIC_VALUE), "40%");
        // The music was playing before the taps, so this shows that a step reaches a running
        // source without a restart.
        EXPECT_FLOAT_EQ(menu.output().VolumeOf(menu.music().instanceId()), 0.4f);
        ASSERT_TRUE(menu.input.TapPath(paths::EFFECTS_DOWN));
        ASSERT_TRUE(menu.input.TapPath(paths::EFFECTS_DOWN));
        EXPECT_EQ(menu.Text(paths::EFFECTS_VALUE), "80%");
        // Steps stop at the ends.
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(menu.input.TapPath(paths::EFFECTS_UP));
        // From 80% two taps reach 100%, and the other three must change nothing.
        EXPECT_EQ(menu.Text(paths::EFFECTS_VALUE), "100%");
        // Leaves the effects at 90%, off both the default and the end of the range, so that the
        // next run can show it was really stored.
        ASSERT_TRUE(menu.input.TapPath(paths::EFFECTS_DOWN));

        // The click has to be started for the output to have a volume to check; the music volume
        // of 0.4 must not touch it.
        menu.click().Play();
        EXPECT_FLOAT_EQ(menu.output().VolumeOf(menu.click().instanceId()), 0.9f);
        ASSERT_TRUE(menu.input.TapPath(paths::MUTE));
        EXPECT_EQ(menu.Text(paths::MUTE_TEXT), game::SoundSettingsUI::UNMUTE_TEXT);
        // Muted, the volumes read so over empty bars.
        EXPECT_EQ(menu.Text(paths::MUSIC_VALUE), game::SoundSettingsUI::MUTED_TEXT);
        EXPECT_EQ(menu.Text(paths::EFFECTS_VALUE), game::SoundSettingsUI::MUTED_TEXT);
        EXPECT_FLOAT_EQ(menu.MusicBar(), 0.0f);
        EXPECT_FLOAT_EQ(menu.output().VolumeOf(menu.music().instanceId()), 0.0f);
        // A sound started during the mute must be silent too, not just those that were already
        // playing.
        menu.click().Play();
        EXPECT_FLOAT_EQ(menu.output().VolumeOf(menu.click().instanceId()), 0.0f);
        ASSERT_TRUE(menu.input.TapPath(paths::MUTE));
        EXPECT_FLOAT_EQ(menu.output().VolumeOf(menu.music().instanceId()), 0.4f);
        EXPECT_EQ(menu.Text(paths::MUSIC_VALUE), "40%"); // the volume kept through the mute
        EXPECT_GT(menu.MusicBar(), 0.0f);
        // The third tap mutes again, so the first run ends muted with 40% and 90% underneath.
        ASSERT_TRUE(menu.input.TapPath(paths::MUTE));
    }
    ASSERT_TRUE(std::filesystem::exists(data.path() / game::SoundSettings::FILE_NAME));

    // The next run starts muted, at the volumes left.
    SignedInMenu next(data);
    // Silent straight after the boot, before the settings panel is opened.
    EXPECT_FLOAT_EQ(next.output().VolumeOf(next.music().instanceId()), 0.0f);
    ASSERT_TRUE(next.input.TapPath(paths::SETTINGS));
    EXPECT_EQ(next.Text(paths::MUSIC_VALUE), game::SoundSettingsUI::MUTED_TEXT);
    EXPECT_EQ(next.Text(paths::MUTE_TEXT), game::SoundSettingsUI::UNMUTE_TEXT);
    ASSERT_TRUE(next.input.TapPath(paths::MUTE));
    // Lifting the mute brings back 40% and 90%, so the file holds the volumes apart from the mute,
    // not as zeros.
    EXPECT_EQ(next.Text(paths::MUSIC_VALUE), "40%");
    EXPECT_EQ(next.Text(paths::EFFECTS_VALUE), "90%");
}

TEST(SoundSettingsUI, AnUnreadableSettingsFileGivesTheDefaultsAndIsReplacedOnTheNextChange)
{
    TempDirectory data("zephon-sound-garbled");
    // Wrong in two ways: the volume is a word and the object is never closed. The stream is a
    // temporary, so the file is written and closed by the end of this statement, before the menu
    // boots.
    std::ofstream(data.path() / game::SoundSettings::FILE_NAME) << "{\"musicVolume\": \"loud\"";
    SignedInMenu menu(data);
    EXPECT_TRUE(menu.log.Contains("can't be read"));
    ASSERT_TRUE(menu.input.TapPath(paths::SETTINGS));
    EXPECT_EQ(menu.Text(paths::MUSIC_VALUE), "70%");
    ASSERT_TRUE(menu.input.TapPath(paths::MUSIC_UP));
    // One step up from the default 70%, loaded afresh: the change has replaced the garbled text
    // with settings that can be read.
    EXPECT_FLOAT_EQ(game::SoundSettings::Load().musicVolume, 0.8f);
}

TEST(SoundSettingsUI, TheSettingsPanelIsOpaqueOverADimmedBackdropAndShowsTheVersion)
{
    TempDirectory data("zephon-sound-panel");
    SignedInMenu menu(data);
    ASSERT_TRUE(menu.input.TapPath(paths::SETTINGS));
    const auto* backdrop = menu.Find(paths::SETTINGS_PANEL)->GetComponent<engine::ui::Image>();
    ASSERT_NE(backdrop, nullptr);
    // Strictly between clear and opaque: the backdrop dims the menu but leaves it visible, while
    // the frame on top is fully opaque.
    EXPECT_GT(backdrop->color.a, 0.3f);
    EXPECT_LT(backdrop->color.a, 1.0f);
    EXPECT_TRUE(backdrop->raycastTarget); // the menu under it takes no taps
    EXPECT_FLOAT_EQ(menu.Find(paths::SETTINGS_FRAME)->GetComponent<engine::ui::Image>()->color.a, 1.0f);
    EXPECT_TRUE(menu.Text(paths::VERSION).starts_with("Version "));
    EXPECT_GT(menu.Text(paths::VERSION).size(), std::string("Version ").size());
}

} // namespace
