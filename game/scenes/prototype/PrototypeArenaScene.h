// The prototype arena: both sides' fighters for both characters, the match driver, the HUD,
// the arena, scale and title buttons and the end banner.
#pragma once

namespace engine {
class Engine;
}

namespace prototype {

// Paths of the objects that players (and the autoplay and tests) tap or read.
namespace arena_paths {
inline constexpr const char* MATCH = "Match"; // Admin, PlayerCharSelect and UIManager
inline constexpr const char* PLAYER = "Arena/Player";
inline constexpr const char* COMPUTER = "Arena/Computer";
inline constexpr const char* PLAYER_ZEPHONAR = "Arena/Player/Zephonar";
inline constexpr const char* PLAYER_GROMMEK = "Arena/Player/Grommek";
inline constexpr const char* COMPUTER_ZEPHONAR = "Arena/Computer/Zephonar";
inline constexpr const char* COMPUTER_GROMMEK = "Arena/Computer/Grommek";
inline constexpr const char* CLOCK = "Canvas/Clock"; // RoundTimer
inline constexpr const char* PLAYER_HUD = "Canvas/PlayerHud"; // PlayerSelection
inline constexpr const char* COMPUTER_HUD = "Canvas/ComputerHud"; // OpponentSelection
inline constexpr const char* MELEE_BUTTON = "Canvas/PlayerHud/MeleeButton";
inline constexpr const char* QUICKSHOT_BUTTON = "Canvas/PlayerHud/QuickshotButton";
inline constexpr const char* RANGED_BUTTON = "Canvas/PlayerHud/RangedButton";
inline constexpr const char* INDOOR_BUTTON = "Canvas/Setup/IndoorButton";
inline constexpr const char* OUTDOOR_BUTTON = "Canvas/Setup/OutdoorButton";
inline constexpr const char* START_BUTTON = "Canvas/Setup/StartButton";
inline constexpr const char* ARROW_BUTTON = "Canvas/Setup/ArrowButton";
inline constexpr const char* LARGE_BUTTON = "Canvas/Scale/LargeButton";
inline constexpr const char* SMALL_BUTTON = "Canvas/Scale/SmallButton";
inline constexpr const char* TITLE_BUTTON = "Canvas/TitleButton";
inline constexpr const char* BANNER = "Canvas/Banner";
inline constexpr const char* BANNER_TEXT = "Canvas/Banner/Text";
inline constexpr const char* SETUP = "Canvas/Setup";             // arena, character and start
inline constexpr const char* SCALE = "Canvas/Scale";             // the scale toggle
inline constexpr const char* ROUND_ROW = "Canvas/Clock/RoundRow"; // "ROUND" and the round's number
inline constexpr const char* CAMERA = "ArenaCamera";
inline constexpr const char* INDOOR_SCENERY = "Arena/Ground/IndoorScenery";
inline constexpr const char* OUTDOOR_SCENERY = "OutdoorScenery";
} // namespace arena_paths

void BuildPrototypeArena(engine::Engine& engine);

} // namespace prototype
