// The combat scene ("CombatScene"), configured in code: the AR camera and plane finder, the
// arena with the two fighters' containers, the round engine, and the screens of the fight.
//
// Tappable objects, by path (for hosts, automation and tests):
//   Canvas/DeployPanel/DeployButton        deploys the fighters (usable once a surface is found)
//   Canvas/HUD/SkillBar/MeleeButton        selects MELEE
//   Canvas/HUD/SkillBar/RangedButton       selects RANGED
//   Canvas/HUD/SkillBar/SpecialButton      selects SPECIAL
//   Canvas/HUD/SettingsButton              opens the settings panel (pauses the countdown)
//   Canvas/SettingsPanel/CloseButton       closes it
//   Canvas/ResultPanel/ReturnButton        back to the main menu
// Read by checks: Canvas/DeployPanel/Prompt (scan prompt), Canvas/HUD/RoundCounter,
// Canvas/HUD/PlayerInfo/HpBar/Pip0..3, Canvas/HUD/OpponentInfo/HpBar/Pip0..3,
// Canvas/ResultPanel/VictoryIcon, Canvas/ResultPanel/DefeatIcon.
#pragma once

#include <string_view>

namespace engine {
class BuildProfile;
class Engine;
} // namespace engine

namespace game::combat_scene {

inline constexpr std::string_view DEPLOY_BUTTON = "Canvas/DeployPanel/DeployButton";
inline constexpr std::string_view DEPLOY_PROMPT = "Canvas/DeployPanel/Prompt";
inline constexpr std::string_view HUD = "Canvas/HUD";
inline constexpr std::string_view ROUND_COUNTER = "Canvas/HUD/RoundCounter";
inline constexpr std::string_view PLAYER_INFO = "Canvas/HUD/PlayerInfo";
inline constexpr std::string_view OPPONENT_INFO = "Canvas/HUD/OpponentInfo";
inline constexpr std::string_view MELEE_BUTTON = "Canvas/HUD/SkillBar/MeleeButton";
inline constexpr std::string_view RANGED_BUTTON = "Canvas/HUD/SkillBar/RangedButton";
inline constexpr std::string_view SPECIAL_BUTTON = "Canvas/HUD/SkillBar/SpecialButton";
inline constexpr std::string_view SETTINGS_BUTTON = "Canvas/HUD/SettingsButton";
inline constexpr std::string_view SETTINGS_PANEL = "Canvas/SettingsPanel";
inline constexpr std::string_view SETTINGS_CLOSE_BUTTON = "Canvas/SettingsPanel/CloseButton";
inline constexpr std::string_view RESULT_PANEL = "Canvas/ResultPanel";
inline constexpr std::string_view VICTORY_ICON = "Canvas/ResultPanel/VictoryIcon";
inline constexpr std::string_view DEFEAT_ICON = "Canvas/ResultPanel/DefeatIcon";
inline constexpr std::string_view RETURN_BUTTON = "Canvas/ResultPanel/ReturnButton";
// The world side.
inline constexpr std::string_view AR_CAMERA = "ARCamera";
inline constexpr std::string_view PLANE_FINDER = "PlaneFinder";
inline constexpr std::string_view PLANE_FINDER_CAMERA = "ARCamera/PlaneFinderCamera";
inline constexpr std::string_view ARENA = "Arena";
inline constexpr std::string_view PLAYER_CONTAINER = "Arena/PlayerContainer";
inline constexpr std::string_view OPPONENT_CONTAINER = "Arena/OpponentContainer";
inline constexpr std::string_view COMBAT_CONTROL = "CombatControl";
inline constexpr std::string_view COMBAT_VIEW = "CombatView";

// The host setting with the seconds the AR scan takes before it finds a surface.
inline constexpr std::string_view SCAN_TIME_SETTING = "ar.scan_time";

} // namespace game::combat_scene

namespace game {

// Builds the scene for the arena type and fighters in UserManager (combatType, playerCharID,
// opponentCharID); the roster comes from ContentManager.
void BuildCombatScene(engine::Engine& engine);

// Adds "CombatScene" to a build profile.
void RegisterCombatScene(engine::BuildProfile& profile);

} // namespace game
