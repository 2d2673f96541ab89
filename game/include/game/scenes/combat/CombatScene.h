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
//   Canvas/InterruptedNotice/ReturnButton  back to the menu from an interrupted rewarded match
// Read by checks: Canvas/DeployPanel/Prompt (scan prompt), Canvas/HUD/RoundCounter,
// Canvas/HUD/WaitMark and Canvas/ResultPanel/Reward (rewarded matches only),
// Canvas/HUD/PlayerInfo/HpBar/Pip0..3, Canvas/HUD/OpponentInfo/HpBar/Pip0..3,
// Canvas/ResultPanel/VictoryIcon, Canvas/ResultPanel/DefeatIcon.
#pragma once

#include <string_view>

#include "engine/scene/ObjectPath.h"

namespace engine {
class BuildProfile;
class Engine;
} // namespace engine

namespace game::combat_scene {

// The names the scene's builder gives the objects above and the ones their paths go through.
namespace names {
inline constexpr char CANVAS[] = "Canvas";
inline constexpr char DEPLOY_PANEL[] = "DeployPanel";
inline constexpr char DEPLOY_PROMPT[] = "Prompt";
inline constexpr char DEPLOY_BUTTON[] = "DeployButton";
inline constexpr char HUD[] = "HUD";
inline constexpr char ROUND_COUNTER[] = "RoundCounter";
inline constexpr char PLAYER_INFO[] = "PlayerInfo";
inline constexpr char OPPONENT_INFO[] = "OpponentInfo";
inline constexpr char SKILL_BAR[] = "SkillBar";
inline constexpr char MELEE_BUTTON[] = "MeleeButton";
inline constexpr char RANGED_BUTTON[] = "RangedButton";
inline constexpr char SPECIAL_BUTTON[] = "SpecialButton";
inline constexpr char SETTINGS_BUTTON[] = "SettingsButton";
inline constexpr char SETTINGS_PANEL[] = "SettingsPanel";
inline constexpr char SETTINGS_CLOSE_BUTTON[] = "CloseButton";
inline constexpr char RESULT_PANEL[] = "ResultPanel";
inline constexpr char VICTORY_ICON[] = "VictoryIcon";
inline constexpr char DEFEAT_ICON[] = "DefeatIcon";
inline constexpr char RETURN_BUTTON[] = "ReturnButton";
inline constexpr char REMATCH_BUTTON[] = "RematchButton";
inline constexpr char RULES_CARD[] = "RulesCard";
inline constexpr char RULES_DISMISS[] = "GotItButton";
inline constexpr char ANNOUNCEMENT[] = "Announcement";
inline constexpr char COUNTDOWN_HINT[] = "CountdownHint";
inline constexpr char AR_CAMERA[] = "ARCamera";
inline constexpr char PLANE_FINDER[] = "PlaneFinder";
inline constexpr char PLANE_FINDER_CAMERA[] = "PlaneFinderCamera";
inline constexpr char ARENA[] = "Arena";
inline constexpr char PLAYER_CONTAINER[] = "PlayerContainer";
inline constexpr char OPPONENT_CONTAINER[] = "OpponentContainer";
inline constexpr char COMBAT_CONTROL[] = "CombatControl";
inline constexpr char COMBAT_VIEW[] = "CombatView";
inline constexpr char WAIT_MARK[] = "WaitMark";
inline constexpr char REWARD[] = "Reward";
inline constexpr char INTERRUPTED_NOTICE[] = "InterruptedNotice";
} // namespace names

namespace n = names;

inline constexpr std::string_view DEPLOY_BUTTON = engine::OBJECT_PATH<n::CANVAS, n::DEPLOY_PANEL, n::DEPLOY_BUTTON>;
inline constexpr std::string_view DEPLOY_PROMPT = engine::OBJECT_PATH<n::CANVAS, n::DEPLOY_PANEL, n::DEPLOY_PROMPT>;
inline constexpr std::string_view HUD = engine::OBJECT_PATH<n::CANVAS, n::HUD>;
inline constexpr std::string_view ROUND_COUNTER = engine::OBJECT_PATH<HUD, n::ROUND_COUNTER>;
inline constexpr std::string_view PLAYER_INFO = engine::OBJECT_PATH<HUD, n::PLAYER_INFO>;
inline constexpr std::string_view OPPONENT_INFO = engine::OBJECT_PATH<HUD, n::OPPONENT_INFO>;
inline constexpr std::string_view MELEE_BUTTON = engine::OBJECT_PATH<HUD, n::SKILL_BAR, n::MELEE_BUTTON>;
inline constexpr std::string_view RANGED_BUTTON = engine::OBJECT_PATH<HUD, n::SKILL_BAR, n::RANGED_BUTTON>;
inline constexpr std::string_view SPECIAL_BUTTON = engine::OBJECT_PATH<HUD, n::SKILL_BAR, n::SPECIAL_BUTTON>;
inline constexpr std::string_view SETTINGS_BUTTON = engine::OBJECT_PATH<HUD, n::SETTINGS_BUTTON>;
inline constexpr std::string_view SETTINGS_PANEL = engine::OBJECT_PATH<n::CANVAS, n::SETTINGS_PANEL>;
inline constexpr std::string_view SETTINGS_CLOSE_BUTTON = engine::OBJECT_PATH<SETTINGS_PANEL, n::SETTINGS_CLOSE_BUTTON>;
inline constexpr std::string_view RESULT_PANEL = engine::OBJECT_PATH<n::CANVAS, n::RESULT_PANEL>;
inline constexpr std::string_view VICTORY_ICON = engine::OBJECT_PATH<RESULT_PANEL, n::VICTORY_ICON>;
inline constexpr std::string_view DEFEAT_ICON = engine::OBJECT_PATH<RESULT_PANEL, n::DEFEAT_ICON>;
inline constexpr std::string_view RETURN_BUTTON = engine::OBJECT_PATH<RESULT_PANEL, n::RETURN_BUTTON>;
inline constexpr std::string_view REMATCH_BUTTON = engine::OBJECT_PATH<RESULT_PANEL, n::REMATCH_BUTTON>;
inline constexpr std::string_view RULES_CARD = engine::OBJECT_PATH<n::CANVAS, n::DEPLOY_PANEL, n::RULES_CARD>;
inline constexpr std::string_view RULES_DISMISS = engine::OBJECT_PATH<RULES_CARD, n::RULES_DISMISS>;
inline constexpr std::string_view ANNOUNCEMENT = engine::OBJECT_PATH<HUD, n::ANNOUNCEMENT>;
inline constexpr std::string_view COUNTDOWN_HINT = engine::OBJECT_PATH<HUD, n::COUNTDOWN_HINT>;
// A rewarded match's own.
inline constexpr std::string_view WAIT_MARK = engine::OBJECT_PATH<HUD, n::WAIT_MARK>;
inline constexpr std::string_view REWARD = engine::OBJECT_PATH<RESULT_PANEL, n::REWARD>;
inline constexpr std::string_view INTERRUPTED_NOTICE = engine::OBJECT_PATH<n::CANVAS, n::INTERRUPTED_NOTICE>;
inline constexpr std::string_view INTERRUPTED_RETURN = engine::OBJECT_PATH<INTERRUPTED_NOTICE, n::RETURN_BUTTON>;
// The world side.
inline constexpr std::string_view AR_CAMERA = n::AR_CAMERA;
inline constexpr std::string_view PLANE_FINDER = n::PLANE_FINDER;
inline constexpr std::string_view PLANE_FINDER_CAMERA = engine::OBJECT_PATH<n::AR_CAMERA, n::PLANE_FINDER_CAMERA>;
inline constexpr std::string_view ARENA = n::ARENA;
inline constexpr std::string_view PLAYER_CONTAINER = engine::OBJECT_PATH<n::ARENA, n::PLAYER_CONTAINER>;
inline constexpr std::string_view OPPONENT_CONTAINER = engine::OBJECT_PATH<n::ARENA, n::OPPONENT_CONTAINER>;
inline constexpr std::string_view COMBAT_CONTROL = n::COMBAT_CONTROL;
inline constexpr std::string_view COMBAT_VIEW = n::COMBAT_VIEW;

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
