// Plays one match through the combat scene without a screen, as a player would: waits for the
// AR scan, taps deploy, taps move buttons at moments drawn from a seeded source, waits for the
// result panel's return button and taps it. The same seed plays the same match.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/common/CommonData.h"

namespace engine {
class Engine;
class LogSink;
} // namespace engine

namespace autoplay {

struct CombatScenePlayResult {
    bool finished = false;       // the result panel's return button was shown
    bool playerWon = false;
    int rounds = 0;
    int moveTaps = 0;            // move taps the buttons took
    bool fightersPlaced = false; // when the first countdown ran, each side's container held its fighter
    double gameSeconds = 0.0;    // from the scene's load to the return button
    bool returnedToMenu = false; // the return tap loaded the main menu scene
};

// Whether the round engine in `engine`'s scene has both fighters in their containers: each
// container holds a presented fighter named as UserManager chose it.
bool BothFightersPlaced(engine::Engine& engine);

// Loads "CombatScene" in `engine` (booted, managers up, the fighters and arena type chosen in
// UserManager) and plays it. `log`, when given, receives the engine's log lines while it plays.
CombatScenePlayResult PlayCombatSceneHeadless(engine::Engine& engine, std::uint64_t seed, engine::LogSink* log = nullptr);

// The path of the combat scene's button that picks `move`.
std::string_view MoveButton(game::CommonData::SkillType move);

} // namespace autoplay
