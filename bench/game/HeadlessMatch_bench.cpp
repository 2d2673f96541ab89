// How many seconds of game time a whole match plays per second of wall time, two ways:
//   combat scene   the game as the player plays it, signed in with the embedded backend: the
//                  combat scene loaded, its HUD, presenters and sounds, deploy and move taps
//                  through its buttons, the result panel and the return to the menu; no
//                  renderer. Every match must have placed both fighters and finished.
//   bare arena     the round engine and two fighters in an arena of their own, inside the
//                  booted game scene, without sign-in or the combat scene: what the rules and
//                  the fighters cost alone.
#include <chrono>
#include <cstdio>
#include <functional>

#include "autoplay/CombatSceneAutoplay.h"
#include "autoplay/HeadlessMatch.h"
#include "autoplay/MenuPlayer.h"
#include "bench/common/Interleave.h"
#include "bench/common/PatientWalk.h"
#include "bench/game/BootedGame.h"
#include "bench/game/SignedInGame.h"
#include "engine/core/Engine.h"
#include "game/managers/UserManager.h"
#include "game/scenes/menu/MainMenuScenePaths.h"

namespace {

struct Played {
    double gameSeconds = 0.0;
    bool good = true; // finished, and for the combat scene both fighters placed and back in the menu
};

struct Figure {
    int matches = 0;
    int bad = 0;
    double gameSeconds = 0.0;
    long frames = 0;
    double wall = 0.0;
};

// Three matches to warm up, then matches for about two seconds of wall time.
Figure PlayFor(engine::Engine& engine, const std::function<Played(std::uint64_t seed)>& play)
{
    for (std::uint64_t seed = 1; seed <= 3; ++seed) play(seed);
    Figure f;
    const long framesBefore = engine.frameCount();
    const auto start = std::chrono::steady_clock::now();
    for (std::uint64_t seed = 100; f.wall < 2.0; ++seed) {
        const Played p = play(seed);
        f.gameSeconds += p.gameSeconds;
        f.bad += p.good ? 0 : 1;
        ++f.matches;
        f.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    f.frames = engine.frameCount() - framesBefore;
    return f;
}

void Show(const char* what, const Figure& f, const char* badMeans)
{
    std::printf("  %s: %d matches, %.0f s of game time, %ld frames in %.3f s of wall time; %.0f ns per frame; %d %s\n", what,
                f.matches, f.gameSeconds, f.frames, f.wall, f.wall * 1e9 / static_cast<double>(f.frames), f.bad, badMeans);
}

} // namespace

int main()
{
    std::printf("whole matches, game time against wall time\n");

    // The combat scene, signed in: the free starter character claimed and indoor combat chosen
    // through the menu once, then match after match through the scene.
    Figure scene;
    {
        bench::SignedInGame game(ZEPHON_CONTENT_DIR);
        if (!game.ready) return 1;
        engine::Engine& engine = *game.engine;
        autoplay::MenuPlayer walker(engine, bench::PatientWalk());
        if (!walker.Tap(game::menu_paths::BUY_FOR_FREE) || !walker.RunUntil([&] { return walker.Usable(game::menu_paths::SELECT_COMBAT); })
            || !walker.ChooseIndoorCombat()) {
            std::printf("the menu's road to the combat scene is blocked\n");
            return 1;
        }
        scene = PlayFor(engine, [&](std::uint64_t seed) {
            const autoplay::CombatScenePlayResult r = autoplay::PlayCombatSceneHeadless(engine, seed);
            return Played{r.gameSeconds, r.finished && r.fightersPlaced && r.returnedToMenu};
        });
        Show("combat scene, signed in", scene, "without both fighters, a result or the way back");
    }

    Figure bare;
    {
        auto engine = bench::BootGame(ZEPHON_CONTENT_DIR);
        if (!engine) {
            std::printf("the game could not boot from %s\n", ZEPHON_CONTENT_DIR);
            return 1;
        }
        game::UserManager::Get(*engine).SetupPlayerChar("ZEPHONAR", game::CommonData::CombatType::COMBAT);
        autoplay::HeadlessMatchOptions options;
        options.combatType = game::CommonData::CombatType::INDOOR;
        bare = PlayFor(*engine, [&](std::uint64_t seed) {
            const autoplay::HeadlessMatchResult r = autoplay::PlayHeadlessMatch(*engine, seed, options);
            return Played{r.gameSeconds, r.finished};
        });
        Show("bare arena", bare, "unfinished");
    }

    bench::Ratio("combat scene, game time / wall time", scene.gameSeconds / scene.wall, ">= 50000");
    bench::Ratio("bare arena, game time / wall time", bare.gameSeconds / bare.wall, "none");
    if (scene.bad > 0 || bare.bad > 0) return 1;
    return scene.gameSeconds / scene.wall >= 50000.0 ? 0 : 1;
}
