// The prototype arena: both sides' fighters for both characters, the match driver, the HUD,
// the arena, scale and title buttons and the end banner.
#pragma once

#include "engine/scene/ObjectPath.h"

namespace engine {
class Engine;
}

namespace prototype {

// The names the arena's builder gives the objects that players (and the autoplay and tests) tap
// or read, and the objects their paths go through.
namespace arena_names {
inline constexpr char MATCH[] = "Match"; // Admin, PlayerCharSelect and UIManager
inline constexpr char ARENA[] = "Arena";
inline constexpr char PLAYER[] = "Player";
inline constexpr char COMPUTER[] = "Computer";
inline constexpr char ZEPHONAR[] = "Zephonar";
inline constexpr char GROMMEK[] = "Grommek";
inline constexpr char GROUND[] = "Ground";
inline constexpr char INDOOR_SCENERY[] = "IndoorScenery";
inline constexpr char OUTDOOR_SCENERY[] = "OutdoorScenery";
inline constexpr char CAMERA[] = "ArenaCamera";
inline constexpr char CANVAS[] = "Canvas";
inline constexpr char CLOCK[] = "Clock"; // RoundTimer
inline constexpr char ROUND_ROW[] = "RoundRow"; // "ROUND" and the round's number
inline constexpr char PLAYER_HUD[] = "PlayerHud"; // PlayerSelection
inline constexpr char COMPUTER_HUD[] = "ComputerHud"; // OpponentSelection
inline constexpr char MELEE_BUTTON[] = "MeleeButton";
inline constexpr char QUICKSHOT_BUTTON[] = "QuickshotButton";
inline constexpr char RANGED_BUTTON[] = "RangedButton";
inline constexpr char SETUP[] = "Setup"; // arena, character and start
inline constexpr char INDOOR_BUTTON[] = "IndoorButton";
inline constexpr char OUTDOOR_BUTTON[] = "OutdoorButton";
inline constexpr char START_BUTTON[] = "StartButton";
inline constexpr char ARROW_BUTTON[] = "ArrowButton";
inline constexpr char SCALE[] = "Scale"; // the scale toggle
inline constexpr char LARGE_BUTTON[] = "LargeButton";
inline constexpr char SMALL_BUTTON[] = "SmallButton";
inline constexpr char TITLE_BUTTON[] = "TitleButton";
inline constexpr char BANNER[] = "Banner";
inline constexpr char BANNER_TEXT[] = "Text";
} // namespace arena_names

// Paths of those objects, made from their names.
namespace arena_paths {
namespace n = arena_names;
template <const auto&... Parts>
inline constexpr const char* PATH = engine::OBJECT_PATH<Parts...>.data();

inline constexpr const char* MATCH = n::MATCH;
inline constexpr const char* PLAYER = PATH<n::ARENA, n::PLAYER>;
inline constexpr const char* COMPUTER = PATH<n::ARENA, n::COMPUTER>;
inline constexpr const char* PLAYER_ZEPHONAR = PATH<n::ARENA, n::PLAYER, n::ZEPHONAR>;
inline constexpr const char* PLAYER_GROMMEK = PATH<n::ARENA, n::PLAYER, n::GROMMEK>;
inline constexpr const char* COMPUTER_ZEPHONAR = PATH<n::ARENA, n::COMPUTER, n::ZEPHONAR>;
inline constexpr const char* COMPUTER_GROMMEK = PATH<n::ARENA, n::COMPUTER, n::GROMMEK>;
inline constexpr const char* CLOCK = PATH<n::CANVAS, n::CLOCK>;
inline constexpr const char* PLAYER_HUD = PATH<n::CANVAS, n::PLAYER_HUD>;
inline constexpr const char* COMPUTER_HUD = PATH<n::CANVAS, n::COMPUTER_HUD>;
inline constexpr const char* MELEE_BUTTON = PATH<n::CANVAS, n::PLAYER_HUD, n::MELEE_BUTTON>;
inline constexpr const char* QUICKSHOT_BUTTON = PATH<n::CANVAS, n::PLAYER_HUD, n::QUICKSHOT_BUTTON>;
inline constexpr const char* RANGED_BUTTON = PATH<n::CANVAS, n::PLAYER_HUD, n::RANGED_BUTTON>;
inline constexpr const char* INDOOR_BUTTON = PATH<n::CANVAS, n::SETUP, n::INDOOR_BUTTON>;
inline constexpr const char* OUTDOOR_BUTTON = PATH<n::CANVAS, n::SETUP, n::OUTDOOR_BUTTON>;
inline constexpr const char* START_BUTTON = PATH<n::CANVAS, n::SETUP, n::START_BUTTON>;
inline constexpr const char* ARROW_BUTTON = PATH<n::CANVAS, n::SETUP, n::ARROW_BUTTON>;
inline constexpr const char* LARGE_BUTTON = PATH<n::CANVAS, n::SCALE, n::LARGE_BUTTON>;
inline constexpr const char* SMALL_BUTTON = PATH<n::CANVAS, n::SCALE, n::SMALL_BUTTON>;
inline constexpr const char* TITLE_BUTTON = PATH<n::CANVAS, n::TITLE_BUTTON>;
inline constexpr const char* BANNER = PATH<n::CANVAS, n::BANNER>;
inline constexpr const char* BANNER_TEXT = PATH<n::CANVAS, n::BANNER, n::BANNER_TEXT>;
inline constexpr const char* SETUP = PATH<n::CANVAS, n::SETUP>;
inline constexpr const char* SCALE = PATH<n::CANVAS, n::SCALE>;
inline constexpr const char* ROUND_ROW = PATH<n::CANVAS, n::CLOCK, n::ROUND_ROW>;
inline constexpr const char* CAMERA = n::CAMERA;
inline constexpr const char* INDOOR_SCENERY = PATH<n::ARENA, n::GROUND, n::INDOOR_SCENERY>;
inline constexpr const char* OUTDOOR_SCENERY = n::OUTDOOR_SCENERY;
} // namespace arena_paths

void BuildPrototypeArena(engine::Engine& engine);

} // namespace prototype
