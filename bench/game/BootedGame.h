// The game booted as the headless runner boots it: the shipped settings, the game's scenes and
// managers, the first scene loaded and its first frame stepped (which loads the roster).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/SettingsFile.h"
#include "game/GameInstall.h"

namespace bench {

constexpr float kFrameStep = 1.0f / 60.0f;

inline std::unique_ptr<engine::Engine> BootGame(const std::filesystem::path& contentDir)
{
    engine::HostSettings settings;
    settings.contentRoot = contentDir.string();
    settings.platform = engine::RuntimePlatform::Android;
    settings.deviceUniqueIdentifier = "bench-device";
    std::string error;
    if (!engine::LoadSettingsFile(contentDir / "settings.json", settings, &error)) return nullptr;
    auto engine = std::make_unique<engine::Engine>(settings, game::MakeGameBuildProfile());
    game::InstallGame(*engine);
    engine->Boot();
    engine->Step(kFrameStep);
    return engine;
}

} // namespace bench
