// The booted, signed-in main menu, frame by frame (Engine::Step only; the host's whole frame is
// in the player benchmark), with the shipped roster and with a generated roster of 10,000
// characters, whose frame is held to twice the shipped one's; and the 10,000-entry character
// carousel rebuilt (its buttons handed out again) and created (from an empty strip), each with
// the frame after it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/GeneratedRoster.h"
#include "bench/common/Interleave.h"
#include "bench/game/SignedInGame.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/components/ui/CharSelectBarUI.h"
#include "tests/support/TempDirectory.h"

namespace {

constexpr double kFrameBudgetNs = 16.6e6;
constexpr int kGenerated = 10000; // characters in the generated roster

game::CharSelectBarUI* FindCarousel(engine::Engine& engine)
{
    for (engine::GameObject* root : engine.RootObjects())
        if (auto* bar = root->GetComponentInChildren<game::CharSelectBarUI>(true)) return bar;
    return nullptr;
}

// The signed-in selection screen, stepped ten seconds more so that every opening move is over.
struct SignedInMenu {
    bench::SignedInGame game;
    game::CharSelectBarUI* carousel = nullptr;
    bool booted = false;

    explicit SignedInMenu(const std::filesystem::path& content)
        : game(content)
    {
        if (!game.ready) return;
        carousel = FindCarousel(*game.engine);
        if (!carousel || carousel->charButtonList.empty()) {
            std::printf("  the selection screen has no carousel buttons\n");
            return;
        }
        for (int i = 0; i < 600; ++i) game.engine->Step(bench::kFrameStep);
        booted = true;
    }
    engine::Engine& engine() { return *game.engine; }
};

// The median of `rounds` timings of `timed`, each after an untimed `prepare`.
double MedianSeconds(int rounds, const std::function<void()>& prepare, const std::function<void()>& timed)
{
    std::vector<double> samples;
    for (int r = 0; r < rounds; ++r) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        timed();
        samples.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(samples.begin(), samples.begin() + static_cast<long>(samples.size() / 2), samples.end());
    return samples[samples.size() / 2];
}

double MenuFrame(SignedInMenu& menu, const char* what)
{
    const auto timings = bench::Interleave({{what, [&](std::size_t frames) {
                                                 for (std::size_t i = 0; i < frames; ++i) menu.engine().Step(bench::kFrameStep);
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
        shippedButtons = menu.carousel->charButtonList.size();
        shippedNs = MenuFrame(menu, "menu frame, shipped roster");
    }

    testsupport::TempDirectory content("zephon-bench-content");
    if (!content.ok() || !bench::WriteRoster(ZEPHON_CONTENT_DIR, content.path() / "content", kGenerated)) {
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

    // A rebuild hands the buttons the strip has out again; a creation starts from an empty strip
    // and copies the template for every entry. Each is timed with the frame after it, where the
    // buttons given up go.
    game::CharSelectBarUI& carousel = *menu.carousel;
    engine::Engine& engine = menu.engine();
    const auto rebuildAndStep = [&] {
        carousel.Setup();
        engine.Step(bench::kFrameStep);
    };
    const double rebuild = MedianSeconds(11, [] {}, rebuildAndStep);
    const auto emptyStrip = [&] {
        const engine::GameObject* keep = &carousel.charButtonUI->gameObject();
        for (const auto& child : carousel.objContainer->gameObject().children())
            if (child.get() != keep) engine::Object::Destroy(*child);
        carousel.charButtonList.clear();
        engine.Step(bench::kFrameStep);
    };
    const double creation = MedianSeconds(11, emptyStrip, rebuildAndStep);
    std::printf("  %-58s %10.3f ms\n", "carousel rebuild and the next frame", rebuild * 1e3);
    std::printf("  %-58s %10.3f ms\n", "carousel creation and the next frame", creation * 1e3);
    const bool rebuilt = carousel.charButtonList.size() == generatedButtons;

    std::printf("  carousel buttons: %zu shipped, %zu generated%s\n", shippedButtons, generatedButtons,
                rebuilt ? "" : "; the rebuilt carousel lost buttons");
    const std::string entries = std::to_string(generatedButtons) + "-entry";
    bench::Ratio("menu frame / 16.6 ms, shipped roster (%)", shippedNs / kFrameBudgetNs * 100.0, "<= 0.1");
    bench::Ratio(("menu frame / 16.6 ms, " + std::to_string(kGenerated) + " characters (%)").c_str(), generatedNs / kFrameBudgetNs * 100.0, "<= 0.1");
    bench::Ratio(("menu frame, " + std::to_string(kGenerated) + " characters / shipped roster").c_str(), generatedNs / shippedNs, "<= 2");
    bench::Ratio((entries + " carousel rebuild with its next frame (ms)").c_str(), rebuild * 1e3, "<= 1");
    bench::Ratio((entries + " carousel creation with its next frame (ms)").c_str(), creation * 1e3, "none");
    const bool met = generatedNs / shippedNs <= 2.0 && rebuild * 1e3 <= 1.0 && generatedNs / kFrameBudgetNs * 100.0 <= 0.1;
    return rebuilt && met ? 0 : 1;
}
