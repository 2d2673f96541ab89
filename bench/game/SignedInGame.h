// The game booted from a content folder with the embedded backend on a fresh data folder, and
// walked, as a player would, through sign-in to the selection screen: what the menu and match
// benchmarks measure from.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "backend_client/EmbeddedClientFactory.h"
#include "backend_client/InstalledClient.h"
#include "bench/common/PatientWalk.h"
#include "bench/game/BootedGame.h"
#include "engine/core/Engine.h"
#include "engine/platform/SettingsFile.h"
#include "game/GameInstall.h"
#include "autoplay/MenuPlayer.h"
#include "tests/support/TempDirectory.h"

namespace bench {

// Construction does all the work, and a failure shows only as `ready` staying false with the
// reason printed, so a caller must test `ready` before using `engine`.
struct SignedInGame {
    // Declared ahead of `engine` so that the folder exists before Boot passes its path to the
    // backend client and outlives the engine that holds that client.
    testsupport::TempDirectory data{"zephon-bench-data"};
    std::unique_ptr<engine::Engine> engine;
    bool ready = false;

    explicit SignedInGame(const std::filesystem::path& content)
    {
        std::string error;
        ready = Boot(content, error);
        if (!ready) std::printf("  %s\n", error.c_str());
    }
    ~SignedInGame() { engine.reset(); }
    SignedInGame(const SignedInGame&) = delete;
    SignedInGame& operator=(const SignedInGame&) = delete;

private:
    bool Boot(const std::filesystem::path& content, std::string& error)
    {
        engine::HostSettings settings;
        settings.contentRoot = content.string();
        settings.platform = engine::RuntimePlatform::Android;
        settings.deviceUniqueIdentifier = "bench-device";
        if (!engine::LoadSettingsFile(content / "settings.json", settings, &error)) return false;
        auto e = std::make_unique<engine::Engine>(settings, game::MakeGameBuildProfile());
        // The client is built from the engine's own settings and main-thread poster, so the engine
        // has to exist first; it is installed before the game and Boot.
        auto client = backend_client::MakeEmbeddedClient(e->settings(), data.path(), e->mainThreadPoster(), &error);
        if (!client) return false;
        e->services().Install(std::move(client));
        game::InstallGame(*e);
        e->Boot();
        // Ownership moves before the menu walk, so a blocked walk leaves `engine` set while
        // `ready` is false; the earlier failures leave it null.
        engine = std::move(e);
        autoplay::MenuPlayer walker(*engine, PatientWalk());
        if (!walker.SignIn() || !walker.Play()) {
            error = "the menu's road to the selection screen is blocked";
            return false;
        }
        return true;
    }
};

} // namespace bench
