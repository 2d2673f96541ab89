// Whole headless matches inside the booted game scene, as the headless runner plays them: how
// many seconds of game time the round engine plays per second of wall time, with the menu's
// objects alive around it.
#include <chrono>
#include <cstdio>

#include "bench/game/BootedGame.h"
#include "engine/core/Engine.h"
#include "autoplay/HeadlessMatch.h"
#include "game/managers/UserManager.h"

int main()
{
    auto engine = bench::BootGame(ZEPHON_CONTENT_DIR);
    if (!engine) {
        std::printf("the game could not boot from %s\n", ZEPHON_CONTENT_DIR);
        return 1;
    }
    game::UserManager::Get().SetupPlayerChar("ZEPHONAR", game::CommonData::CombatType::COMBAT);
    game::UserManager::Get().combatType = game::CommonData::CombatType::INDOOR;
    autoplay::HeadlessMatchOptions options;
    options.combatType = game::CommonData::CombatType::INDOOR;

    // Warm up, then play matches for about two seconds of wall time.
    for (std::uint64_t seed = 1; seed <= 3; ++seed) autoplay::PlayHeadlessMatch(*engine, seed, options);
    double gameSeconds = 0.0;
    long frames = 0;
    int matches = 0;
    int unfinished = 0;
    const long framesBefore = engine->frameCount();
    const auto start = std::chrono::steady_clock::now();
    double wall = 0.0;
    for (std::uint64_t seed = 100; wall < 2.0; ++seed) {
        const autoplay::HeadlessMatchResult r = autoplay::PlayHeadlessMatch(*engine, seed, options);
        gameSeconds += r.gameSeconds;
        unfinished += r.finished ? 0 : 1;
        ++matches;
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    frames = engine->frameCount() - framesBefore;
    std::printf("headless matches in the booted game scene (%s)\n", engine->activeSceneName().c_str());
    std::printf("  %d matches, %.0f s of game time, %ld frames in %.3f s of wall time; %.0f ns per frame; %d unfinished\n", matches,
                gameSeconds, frames, wall, wall * 1e9 / static_cast<double>(frames), unfinished);
    std::printf("%-62s %8.0f   (goal >= 50000)\n", "game time / wall time", gameSeconds / wall);
    return 0;
}
