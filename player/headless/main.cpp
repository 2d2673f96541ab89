// The headless runner: plays the game without a window, printing the game's own log lines.
// It runs far faster than real time: the engine is stepped at 60 frames a second of game time.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/SettingsFile.h"
#include "game/GameInstall.h"
#include "game/combat/HeadlessMatch.h"
#include "game/managers/ContentManager.h"
#include "game/managers/UserManager.h"
#include "game/scenes/prototype/PrototypeAutoplay.h"

namespace {

struct Options {
    std::uint64_t seed = 1;
    std::string character = "ZEPHONAR";
    std::string arena = "indoor";
    std::string contentDir = ZEPHON_CONTENT_DIR;
    bool prototypeArena = false;
};

int PlayMatch(const Options& options)
{
    engine::HostSettings settings;
    settings.contentRoot = options.contentDir;
    std::string error;
    if (!engine::LoadSettingsFile(std::filesystem::path(options.contentDir) / "settings.json", settings, &error)) {
        std::cerr << "Settings: " << error << '\n';
        return 1;
    }

    engine::Engine engine(settings, game::MakeGameBuildProfile());
    engine::ConsoleLogSink console;
    engine.log().AddSink(console);
    game::InstallGame(engine);
    engine.Boot();
    engine.Step(1.0f / 60.0f); // the managers' first frame loads the roster

    const auto& roster = game::ContentManager::Get().characterList;
    if (!roster.contains(options.character) || roster.at(options.character)->itemType != game::CommonData::ItemType::CHARACTER) {
        std::cerr << "No playable character '" << options.character << "' in the roster.\n";
        return 1;
    }

    game::HeadlessMatchOptions match;
    match.playerCharID = options.character;
    match.combatType = options.arena == "outdoor" ? game::CommonData::CombatType::OUTDOOR : game::CommonData::CombatType::INDOOR;
    const game::HeadlessMatchResult result = game::PlayHeadlessMatch(engine, options.seed, match);
    engine.log().RemoveSink(console);

    const std::string opponent = game::UserManager::Get().opponentCharID;
    if (!result.finished) {
        std::cout << fmt::format("Result: no winner after {0:.1f} s of game time\n", result.gameSeconds);
        return 1;
    }
    std::cout << fmt::format("Result: {0} {1} {2} in {3} rounds ({4:.1f} s of game time, seed {5})\n", options.character,
        result.playerWon ? "beat" : "lost to", opponent, result.rounds, result.gameSeconds, options.seed);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Zephon Arena, headless: plays one whole match and prints the game's log lines."};
    Options options;
    app.add_option("--seed", options.seed, "Seed of the player's moves and the opponent's draws")->capture_default_str();
    app.add_option("--character", options.character, "The player's character (a roster identifier)")->capture_default_str();
    app.add_option("--arena", options.arena, "Arena type")->check(CLI::IsMember({"indoor", "outdoor"}))->capture_default_str();
    app.add_option("--content-dir", options.contentDir, "Folder of the game's data assets")->check(CLI::ExistingDirectory)->capture_default_str();
    app.add_flag("--prototype", options.prototypeArena, "Play the prototype arena instead: title screen, one match, back");
    CLI11_PARSE(app, argc, argv);
    if (options.prototypeArena) {
        engine::ConsoleLogSink console;
        return prototype::RunPrototypeHeadless(options.seed, console);
    }
    return PlayMatch(options);
}
