// The headless runner: plays the game without a window, printing the game's own log lines.
// It runs far faster than real time: the engine is stepped at 60 frames a second of game time.
//
//   --mode game     the whole road: sign in, buy with gems and real money, fight, return
//   --mode combat   one match through the combat scene: deploy, move taps, result, return
//   --mode match    one match on the round engine alone
//   --mode rewarded one rewarded match, every round decided by the backend
//   --mode versus   one versus match against another player, through an online backend
//   --prototype     the prototype arena: title screen, one match, back
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "backend_client/EmbeddedClientFactory.h"
#include "backend_client/InstalledClient.h"
#include "backend_client/OnlineClientFactory.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/SettingsFile.h"
#include "game/GameInstall.h"
#include "autoplay/HeadlessMatch.h"
#include "game/managers/ContentManager.h"
#include "game/managers/UserManager.h"
#include "autoplay/CombatSceneAutoplay.h"
#include "autoplay/MenuPlayer.h"
#include "autoplay/PrototypeAutoplay.h"
#include "autoplay/RewardedMatch.h"
#include "autoplay/VersusMatch.h"
#include "store/SandboxStore.h"
#include "store/ScriptedPurchasePolicy.h"
#include "store/StorePurchasing.h"

namespace {

constexpr float kFrameStep = 1.0f / 60.0f;

struct Options {
    std::uint64_t seed = 1;
    std::string mode = "game";
    std::string character = "ZEPHONAR";
    std::string arena = "indoor";
    std::string contentDir = ZEPHON_CONTENT_DIR;
    std::string dataDir; // empty: a fresh folder for this run, removed at the end
    std::string deviceId = "headless-device";
    // "embedded", or the URL of an online backend (and the authorities to verify it with).
    std::string backend = "embedded";
    std::string backendCa;
    bool prototypeArena = false;
};

// A data folder of this run's own, so that every run starts with a new account.
class RunFolder {
public:
    explicit RunFolder(const std::string& chosen)
    {
        if (!chosen.empty()) {
            path_ = chosen;
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "zephon-headless-XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
            path_ = pattern;
            owned_ = true;
        }
    }
    ~RunFolder()
    {
        std::error_code ec;
        if (owned_) std::filesystem::remove_all(path_, ec);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    bool owned_ = false;
};

bool LoadSettings(const Options& options, engine::HostSettings& settings)
{
    settings.contentRoot = options.contentDir;
    settings.platform = engine::RuntimePlatform::Android;
    settings.deviceUniqueIdentifier = options.deviceId;
    std::string error;
    if (!engine::LoadSettingsFile(std::filesystem::path(options.contentDir) / "settings.json", settings, &error)) {
        std::cerr << "Settings: " << error << '\n';
        return false;
    }
    return true;
}

// Boots the game in `engine` and steps the managers' first frame, which loads the roster.
void BootGame(engine::Engine& engine)
{
    game::InstallGame(engine);
    engine.Boot();
    engine.Step(kFrameStep);
}

bool ChooseFighters(const Options& options)
{
    const auto& roster = game::ContentManager::Get().characterList;
    if (!roster.contains(options.character) || roster.at(options.character)->itemType != game::CommonData::ItemType::CHARACTER) {
        std::cerr << "No playable character '" << options.character << "' in the roster.\n";
        return false;
    }
    game::UserManager::Get().SetupPlayerChar(options.character, game::CommonData::CombatType::COMBAT);
    game::UserManager::Get().combatType
        = options.arena == "outdoor" ? game::CommonData::CombatType::OUTDOOR : game::CommonData::CombatType::INDOOR;
    return true;
}

int PrintMatchResult(const Options& options, bool finished, bool playerWon, int rounds, double seconds)
{
    if (!finished) {
        std::cout << fmt::format("Result: no winner after {0:.1f} s of game time\n", seconds);
        return 1;
    }
    std::cout << fmt::format("Result: {0} {1} {2} in {3} rounds ({4:.1f} s of game time, seed {5})\n", options.character,
        playerWon ? "beat" : "lost to", game::UserManager::Get().opponentCharID, rounds, seconds, options.seed);
    return 0;
}

int PlayMatch(const Options& options, engine::Engine& engine)
{
    BootGame(engine);
    if (!ChooseFighters(options)) return 1;
    autoplay::HeadlessMatchOptions match;
    match.playerCharID = options.character;
    match.combatType = game::UserManager::Get().combatType;
    const autoplay::HeadlessMatchResult result = autoplay::PlayHeadlessMatch(engine, options.seed, match);
    return PrintMatchResult(options, result.finished, result.playerWon, result.rounds, result.gameSeconds);
}

int PlayCombatScene(const Options& options, engine::Engine& engine)
{
    BootGame(engine);
    if (!ChooseFighters(options)) return 1;
    const autoplay::CombatScenePlayResult result = autoplay::PlayCombatSceneHeadless(engine, options.seed);
    const int code = PrintMatchResult(options, result.finished, result.playerWon, result.rounds, result.gameSeconds);
    if (code == 0 && !result.returnedToMenu) {
        std::cout << "The return button did not lead back to the main menu.\n";
        return 1;
    }
    return code;
}

// The embedded backend on a database in `folder`, or the online one the options name; null
// (and the reason on stderr) when neither can be used.
std::unique_ptr<backend_client::BackendClient> MakeClient(const Options& options, engine::Engine& engine,
                                                          const std::filesystem::path& folder)
{
    std::string error;
    const bool embedded = options.backend == "embedded";
    auto client = embedded
        ? backend_client::MakeEmbeddedClient(engine.settings(), folder, engine.mainThreadPoster(), &error)
        : backend_client::MakeOnlineClient(options.backend, options.backendCa, engine.mainThreadPoster(), &error);
    if (!client) {
        std::cerr << (embedded ? "The embedded backend could not start: " : "The online backend cannot be used: ") << error << '\n';
        return nullptr;
    }
    client->SetCallTimeout(backend_client::BackendClient::CallTimeoutSetting(engine.settings()));
    return client;
}

int PlayRewarded(const Options& options, engine::Engine& engine)
{
    RunFolder folder(options.dataDir);
    if (folder.path().empty()) {
        std::cerr << "No data folder could be made for the backend.\n";
        return 1;
    }
    auto client = MakeClient(options, engine, folder.path());
    if (!client) return 1;
    using Setup = game::CommonData::BackendSetup;
    client->SetTitleId(Setup::IS_PROD ? Setup::BACKEND_PROD_ID() : Setup::BACKEND_STAGE_ID());
    autoplay::RewardedMatchOptions match;
    match.deviceId = options.deviceId;
    match.characterId = options.character;
    const autoplay::RewardedMatchResult result = autoplay::PlayRewardedMatch(engine, *client, options.seed, match);
    // The client goes while the data folder is still there; what it still posts is never delivered.
    client.reset();
    if (!result.finished) {
        std::cout << "Result: the rewarded match stopped before its end (" << result.failure << ")\n";
        return 1;
    }
    std::cout << fmt::format("Result: rewarded {0} in {1} rounds, reward {2} {3}{4}, wallet CN {5} -> {6}\n",
        result.playerWon ? "won" : "lost", result.rounds, result.reward,
        result.rewardCurrency.empty() ? game::CommonData::BackendSetup::COIN : result.rewardCurrency,
        result.dailyCapReached ? " (daily cap reached)" : "", result.coinsBefore, result.coinsAfter);
    return 0;
}

int PlayVersus(const Options& options, engine::Engine& engine)
{
    // The opponent is another phone: an embedded backend would have no one to pair this one with.
    if (options.backend == "embedded") {
        std::cerr << "--mode versus needs --backend URL: the opponent plays through the same online backend.\n";
        return 1;
    }
    auto client = MakeClient(options, engine, {});
    if (!client) return 1;
    using Setup = game::CommonData::BackendSetup;
    client->SetTitleId(Setup::IS_PROD ? Setup::BACKEND_PROD_ID() : Setup::BACKEND_STAGE_ID());
    autoplay::VersusMatchOptions match;
    match.deviceId = options.deviceId;
    match.characterId = options.character;
    const autoplay::VersusMatchResult result = autoplay::PlayVersusMatch(engine, *client, options.seed, match);
    client.reset();
    if (!result.finished) {
        std::cout << "Result: the versus match stopped before its end (" << result.failure << ")\n";
        return 1;
    }
    std::cout << fmt::format("Result: versus {0} against {1} in {2} rounds, rating {3} -> {4}, reward {5} {6}\n",
        result.draw ? "drawn" : result.playerWon ? "won" : "lost", result.opponentName, result.rounds, result.ratingBefore,
        result.ratingAfter, result.reward, result.rewardCurrency.empty() ? Setup::COIN : result.rewardCurrency);
    if (result.retriedCalls > 0) std::cout << "(" << result.retriedCalls << " calls were asked again)\n";
    return 0;
}

int PlayWholeGame(const Options& options, engine::Engine& engine)
{
    RunFolder folder(options.dataDir);
    if (folder.path().empty()) {
        std::cerr << "No data folder could be made for the backend.\n";
        return 1;
    }
    engine.settings().values["store.data_dir"] = (folder.path() / "store").string();

    auto client = MakeClient(options, engine, folder.path());
    if (!client) return 1;
    // Store purchases are approved, as a player tapping Buy in the store's dialog would.
    engine.services().Install(std::move(client));
    engine.services().Install(store::SandboxStore::ForEngine(engine, std::make_unique<store::ScriptedPurchasePolicy>()));

    game::InstallGame(engine);
    engine.Boot();
    const int code = autoplay::PlayWholeGameHeadless(engine, options.seed);

    // Taken out while the data folder is still there, the client first: its worker finishes,
    // and what it still posts is never delivered.
    engine.services().Take<backend_client::BackendClient>();
    engine.services().Take<store::SandboxStore>();
    std::cout << (code == 0 ? "Result: the whole game was played, back in the menu and still signed in\n"
                            : "Result: the play-through stopped before its end\n");
    return code;
}

int Run(const Options& options)
{
    engine::HostSettings settings;
    if (!LoadSettings(options, settings)) return 1;
    engine::Engine engine(settings, game::MakeGameBuildProfile());
    engine::ConsoleLogSink console;
    engine.log().AddSink(console);
    int code = 1;
    if (options.mode == "match")
        code = PlayMatch(options, engine);
    else if (options.mode == "combat")
        code = PlayCombatScene(options, engine);
    else if (options.mode == "rewarded")
        code = PlayRewarded(options, engine);
    else if (options.mode == "versus")
        code = PlayVersus(options, engine);
    else
        code = PlayWholeGame(options, engine);
    engine.log().RemoveSink(console);
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Zephon Arena, headless: plays the game without a window and prints its log lines."};
    Options options;
    app.add_option("--mode", options.mode, "game: the whole road; combat: one match in the combat scene; match: the round engine alone; "
                   "rewarded: one match the backend referees; versus: one match against another player (needs --backend)")
        ->check(CLI::IsMember({"game", "combat", "match", "rewarded", "versus"}))
        ->capture_default_str();
    app.add_option("--seed", options.seed, "Seed of the player's choices and the opponent's draws")->capture_default_str();
    app.add_option("--character", options.character, "The player's character in combat and match modes")->capture_default_str();
    app.add_option("--arena", options.arena, "Arena type in combat and match modes")->check(CLI::IsMember({"indoor", "outdoor"}))->capture_default_str();
    app.add_option("--content-dir", options.contentDir, "Folder of the game's data assets")->check(CLI::ExistingDirectory)->capture_default_str();
    app.add_option("--data-dir", options.dataDir, "Folder for the backend's database and the store's state (default: a fresh one per run)");
    app.add_option("--device-id", options.deviceId,
                   "The device id the game signs in with (default with an online backend: a new one per run)")
        ->capture_default_str();
    app.add_option("--backend", options.backend, "Game backend: embedded, or the URL of a zephon-backend")->capture_default_str();
    app.add_option("--backend-ca", options.backendCa, "Certificate authorities (PEM) to verify an https backend with")
        ->check(CLI::ExistingFile);
    app.add_flag("--prototype", options.prototypeArena, "Play the prototype arena instead: title screen, one match, back");
    CLI11_PARSE(app, argc, argv);
    // An online backend keeps its accounts between runs; a fresh device id gives each run a new one.
    if (options.backend != "embedded" && app.count("--device-id") == 0)
        options.deviceId = "headless-" + std::to_string(std::random_device{}()) + "-" + std::to_string(::getpid());
    if (options.prototypeArena) {
        engine::ConsoleLogSink console;
        const int code = autoplay::RunPrototypeHeadless(options.seed, console);
        std::cout << (code == 0 ? "Result: the prototype match was played, back at the title screen\n"
                                : "Result: the prototype run stopped before its end\n");
        return code;
    }
    return Run(options);
}
