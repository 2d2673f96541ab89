#include "player/app/GameWiring.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <SDL.h>

#include "engine/core/Engine.h"
#include "backend_client/InstalledClient.h"
#include "engine/ui/Button.h"
#include "game/scenes/menu/MainMenuScenePaths.h"
#include "player/app/HostSetup.h"
#include "player/audio/MixerAudioOutput.h"
#include "autoplay/UiProbe.h"
#include "player/store/DialogLayer.h"
#include "store/StorePurchasing.h"
#include "tests/support/TempDirectory.h"

namespace player {
namespace {

namespace paths = game::menu_paths;

using testsupport::TempDirectory;

constexpr std::chrono::seconds kBackendPatience{10};

// The game as the host runs it, on a new phone whose data lives in a temporary directory,
// with sound through the mixer (on SDL's silent driver).
struct GameOnAPhone {
    explicit GameOnAPhone(std::string titleId = {})
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_Init(0);
        HostOptions options;
        options.dataDir = dir.path().string();
        options.deviceId = "host-test-device";
        options.titleId = std::move(titleId);
        std::vector<std::string> warnings;
        engine::HostSettings settings = MakeHostSettings(options, warnings);
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        game = MakeGame(dialog);
        engine = std::make_unique<engine::Engine>(std::move(settings), std::move(game.profile));
        auto output = std::make_unique<MixerAudioOutput>(ZEPHON_CONTENT_DIR);
        mixer = output.get();
        engine->SetAudioOutput(std::move(output));
        game.install(*engine, engine->services());
        engine->Boot();
    }
    ~GameOnAPhone()
    {
        engine.reset();
        SDL_Quit();
    }

    bool Shown(std::string_view path) const { return autoplay::Shown(*engine, path); }
    // Frames until the condition holds; the backend answers from its own thread, so the limit
    // is generous in game time.
    // Steps until the condition holds: at most `frames` frames, and for a condition still false
    // then, on until ten seconds have passed on the clock, for the embedded backend answers from
    // its own thread, however busy the machine.
    bool RunUntil(const std::function<bool()>& condition, int frames = 6000)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames || std::chrono::steady_clock::now() - start < kBackendPatience; ++i) {
            if (condition()) return true;
            dialog.Update();
            engine->Step(1.0f / 60.0f);
        }
        return condition();
    }
    void StepFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            dialog.Update();
            engine->Step(1.0f / 60.0f);
        }
    }
    bool Click(std::string_view path)
    {
        engine::GameObject* o = engine->Find(path);
        auto* button = o ? o->GetComponent<engine::ui::Button>() : nullptr;
        return button && button->Click();
    }

    TempDirectory dir;
    DialogLayer dialog;
    HostGame game;
    std::unique_ptr<engine::Engine> engine;
    MixerAudioOutput* mixer = nullptr;
};

TEST(GameWiring, TheGameSignsInThroughTheEmbeddedBackendKeptInTheDataDirectory)
{
    GameOnAPhone phone;
    EXPECT_NE(store::StorePurchasing::installed(*phone.engine), nullptr);
    ASSERT_TRUE(phone.RunUntil([&] { return phone.Shown(paths::ANDROID_LOGIN); }));
    ASSERT_TRUE(phone.Click(paths::ANDROID_LOGIN));
    EXPECT_TRUE(phone.RunUntil([&] { return phone.Shown(paths::PLAY) && !phone.Shown(paths::LOADING); }));
    EXPECT_TRUE(std::filesystem::exists(phone.dir.path() / "zephon-backend.sqlite3"));
    EXPECT_EQ(store::StorePurchasing::installed(*phone.engine)->settings().dataDirectory, phone.dir.path() / "store");
}

TEST(GameWiring, ATitleIdFromTheCommandLineIsTheOneTheGameSignsInWith)
{
    {
        GameOnAPhone phone;
        phone.StepFrames(2);
        EXPECT_EQ(backend_client::Client(*phone.engine).TitleId(), "ZA01S"); // the game's own, for a build that is not production
    }
    GameOnAPhone phone("ZA01");
    phone.StepFrames(2);
    EXPECT_EQ(backend_client::Client(*phone.engine).TitleId(), "ZA01");
}

TEST(GameWiring, AButtonsClickSoundReachesTheMixer)
{
    GameOnAPhone phone;
    ASSERT_TRUE(phone.RunUntil([&] { return phone.Shown(paths::ANDROID_LOGIN); }));
    phone.StepFrames(2); // the button's click source starts
    const int requested = phone.mixer->requested();
    const int started = phone.mixer->started();
    ASSERT_TRUE(phone.Click(paths::ANDROID_LOGIN));
    EXPECT_EQ(phone.mixer->requested(), requested + 1);
    if (phone.mixer->open()) {
        EXPECT_EQ(phone.mixer->started(), started + 1); // the clip file was found and mixed
    }
}

TEST(GameWiring, ThePrototypeInstallsNothing)
{
    HostOptions options;
    options.profile = "prototype";
    DialogLayer dialog;
    HostGame prototype = GameFor(options, dialog);
    EXPECT_FALSE(prototype.install);
    engine::Engine engine({}, std::move(prototype.profile));
    engine.Boot();
    EXPECT_EQ(engine.activeSceneName(), "PrototypeTitle");
}

} // namespace
} // namespace player
