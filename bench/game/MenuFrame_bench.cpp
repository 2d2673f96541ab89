// The booted, signed-in main menu, frame by frame, with the shipped roster and with a generated
// roster of 1000 characters; and a rebuild of the 1000-entry character carousel together with
// the frame after it, where the buttons it gave up go.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "backend_client/EmbeddedClientFactory.h"
#include "backend_client/InstalledClient.h"
#include "bench/common/Interleave.h"
#include "bench/common/PatientWalk.h"
#include "tests/support/TempDirectory.h"
#include "bench/game/BootedGame.h"
#include "engine/scene/GameObject.h"
#include "game/components/ui/CharSelectBarUI.h"
#include "autoplay/MenuPlayer.h"

namespace {

// Boots the game twice, first on the shipped content and then on a copy padded with generated
// character files, and times Engine::Step on each menu once it has settled. SignedInMenu owns the
// data directory and the engine, and its booted flag must be checked before the engine or the
// carousel is used. The second menu stays up for the rebuild timing, which calls the carousel's
// Setup and steps one frame per iteration. Results are set against a frame budget of 16.6 ms, held
// here in nanoseconds.
constexpr double kFrameBudgetNs = 16.6e6;

// A copy of the shipped content whose roster holds `characters` playable characters.
bool WriteRoster(const std::filesystem::path& into, int characters)
{
    const std::filesystem::path shipped = ZEPHON_CONTENT_DIR;
    std::error_code ec;
    std::filesystem::copy(shipped, into, std::filesystem::copy_options::recursive, ec);
    if (ec) return false;
    std::ifstream in(shipped / "Character" / "VOLTARA.json");
    // With exceptions turned off, a missing or malformed file gives a discarded value, which the
    // next line turns into a failure.
    const nlohmann::json model = nlohmann::json::parse(in, nullptr, false);
    if (model.is_discarded()) return false;
    int shippedCharacters = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shipped / "Character")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream file(entry.path());
        const auto j = nlohmann::json::parse(file, nullptr, false);
        if (!j.is_discarded() && j.value("itemType", "") == "CHARACTER") ++shippedCharacters;
    }
    // Counting on from the shipped characters makes the total come out right: with 20 shipped and
    // 1000 wanted, this writes GENERATED_20 to GENERATED_999, which is 980 files. Nothing is added
    // when the shipped roster is already large enough.
    for (int i = shippedCharacters; i < characters; ++i) {
        nlohmann::json c = model;
        const std::string id = "GENERATED_" + std::to_string(i);
        c["charID"] = id;
        c["charName"] = "Generated " + std::to_string(i);
        c["order"] = 100 + i;
        c["characterPoses"] = nlohmann::json::array();
        // The id is also the file name, so each generated character gets a file of its own; the
        // temporary stream closes it at the end of the statement.
        std::ofstream(into / "Character" / (id + ".json")) << c.dump(2);
    }
    return true;
}

game::CharSelectBarUI* FindCarousel(engine::Engine& engine)
{
    for (engine::GameObject* root : engine.RootObjects())
        if (auto* bar = root->GetComponentInChildren<game::CharSelectBarUI>(true)) return bar;
    return nullptr;
}

// The game booted from `content` with the embedded backend and walked, as a player would, to
// the selection screen, then stepped ten seconds more so that every opening move is over.
struct SignedInMenu {
    testsupport::TempDirectory data{"zephon-bench-data"};
    std::unique_ptr<engine::Engine> engine;
    game::CharSelectBarUI* carousel = nullptr;

    explicit SignedInMenu(const std::filesystem::path& content)
    {
        std::string error;
        // The member initializers, including the one for booted, have all run before this body, so
        // the result assigned here stands.
        booted = Boot(content, error);
        if (!booted) std::printf("  %s\n", error.c_str());
    }
    ~SignedInMenu()
    {
        // The engine goes while the data directory its client was given still exists.
        engine.reset();
    }

    bool booted = false;

private:
    bool Boot(const std::filesystem::path& content, std::string& error)
    {
        engine::HostSettings settings;
        settings.contentRoot = content.string();
        settings.platform = engine::RuntimePlatform::Android;
        settings.deviceUniqueIdentifier = "bench-device";
        if (!engine::LoadSettingsFile(content / "settings.json", settings, &error)) return false;
        auto e = std::make_unique<engine::Engine>(settings, game::MakeGameBuildProfile());
        auto client = backend_client::MakeEmbeddedClient(e->settings(), data.path(), e->mainThreadPoster(), &error);
        if (!client) return false;
        e->services().Install(std::move(client));
        game::InstallGame(*e);
        e->Boot();
        // Only the pointer moves; the engine object stays where it is. From here on a failed walk
        // leaves engine set while booted is false, so a non-null engine does not mean the menu is
        // ready.
        engine = std::move(e);
        autoplay::MenuPlayer walker(*engine, bench::PatientWalk());
        if (!walker.SignIn() || !walker.Play()) {
            error = "the menu's road to the selection screen is blocked";
            return false;
        }
        carousel = FindCarousel(*engine);
        if (!carousel || carousel->charButtonList.empty()) {
            error = "the selection screen has no carousel buttons";
            return false;
        }
        // 600 steps of 1/60 s make the ten seconds, run before any timing starts.
        for (int i = 0; i < 600; ++i) engine->Step(bench::kFrameStep);
        return true;
    }
};

// With a single contender nothing alternates; Interleave serves for its batch sizing and median.
// For a 10 us frame it doubles up to 128 frames, the first batch to reach 1.25 ms, then settles on
// about 500 frames for each 5 ms batch.
double MenuFrame(SignedInMenu& menu, const char* what)
{
    const auto timings = bench::Interleave({{what, [&](std::size_t frames) {
                                                 for (std::size_t i = 0; i < frames; ++i) menu.engine->Step(bench::kFrameStep);
                                             }}});
    bench::Print(timings);
    return timings[0].nanosecondsPerIteration;
}

} // namespace

int main()
{
    std::printf("the signed-in main menu\n");
    double shippedNs = 0.0;
    std::size_t shippedButtons = 0;
    {
        SignedInMenu menu(ZEPHON_CONTENT_DIR);
        if (!menu.booted) {
            std::printf("the menu did not come up with the shipped roster\n");
            return 1;
        }
        // The button count and the frame time are copied out because this menu is destroyed at the
        // end of the block, before the second one boots.
        shippedButtons = menu.carousel->charButtonList.size();
        shippedNs = MenuFrame(menu, "menu frame, shipped roster");
    }

    // Declared before the second menu, so the content folder outlives the engine that was booted
    // from it.
    testsupport::TempDirectory content("zephon-bench-content");
    if (!content.ok() || !WriteRoster(content.path() / "content", 1000)) {
        std::printf("the generated roster could not be written\n");
        return 1;
    }
    SignedInMenu menu(content.path() / "content");
    if (!menu.booted) {
        std::printf("the menu did not come up with the generated roster\n");
        return 1;
    }
    const std::size_t generatedButtons = menu.carousel->charButtonList.size();
    const double generatedNs = MenuFrame(menu, "menu frame, generated roster");

    game::CharSelectBarUI& carousel = *menu.carousel;
    // 11 rounds of 20 ms batches instead of the default 21 of 5 ms, as one iteration is much
    // heavier: at 1 ms each, a batch holds about 20 rebuilds. The step belongs in the timed body,
    // since Setup alone would leave out the removal of the old buttons.
    const auto rebuild = bench::Interleave({{"carousel rebuild and the next frame", [&](std::size_t times) {
                                                 for (std::size_t i = 0; i < times; ++i) {
                                                     carousel.Setup();
                                                     menu.engine->Step(bench::kFrameStep);
                                                 }
                                             }}},
                                           11, 0.02);
    bench::Print(rebuild);

    std::printf("  carousel buttons: %zu shipped, %zu generated\n", shippedButtons, generatedButtons);
    // As a percentage of the budget, the goal of 0.1 allows 16.6 us per frame: 16600 / 16.6e6 *
    // 100 = 0.1.
    bench::Ratio("menu frame / 16.6 ms, shipped roster (%)", shippedNs / kFrameBudgetNs * 100.0, "<= 0.1");
    bench::Ratio("menu frame / 16.6 ms, 1000 characters (%)", generatedNs / kFrameBudgetNs * 100.0, "<= 0.1");
    bench::Ratio("1000-entry carousel rebuild with its next frame (ms)", rebuild[0].nanosecondsPerIteration / 1e6, "<= 1");
    // The goals are only printed; a missed one does not change the exit code.
    return 0;
}
