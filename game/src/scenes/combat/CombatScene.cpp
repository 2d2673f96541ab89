// The combat scene's configuration: world (AR camera, plane finder, arena, round engine) and the
// canvas of the deploy panel, HUD, settings and result screens, wired to the combat view.
#include "game/scenes/combat/CombatScene.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "ar/ArAnchor.h"
#include "ar/ArPlaneFinder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/HostSettings.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/ModelPart.h"
#include "engine/render/PlaneFinderVisual.h"
#include "engine/render/SimulatedCameraView.h"
#include "engine/scene/BuildProfile.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WidgetBuilders.h"
#include "game/combat/CombatControl.h"
#include "game/combat/FighterStance.h"
#include "game/combat/RefereedMatch.h"
#include "game/common/CommonData.h"
#include "game/components/ui/combat/CharacterInfoUI.h"
#include "game/components/ui/combat/CombatSkillBarUI.h"
#include "components/ui/combat/CombatSoundCues.h"
#include "game/components/ui/combat/MatchScoreUI.h"
#include "game/components/ui/combat/RoundVerdictUI.h"
#include "game/data/Character_SO.h"
#include "game/managers/ContentManager.h"
#include "game/managers/SoundSettings.h"
#include "game/managers/UserManager.h"
#include "scenes/combat/HandHeldSway.h"
#include "scenes/combat/MoveSelectionRing.h"
#include "scenes/SceneSound.h"
#include "game/scenes/combat/PlaneFinderPrompt.h"
#include "game/scenes/TypeScale.h"
#include "looks/CharacterLooks.h"
#include "game/views/combat/CombatView.h"
#include "game/views/combat/CountdownShowUI.h"
#include "game/views/combat/GameCombatUI.h"
#include "game/views/combat/LeaveMatchUI.h"
#include "game/views/combat/RematchUI.h"
#include "game/views/combat/RoundAnnouncerUI.h"
#include "game/views/combat/RoundImpactUI.h"
#include "game/views/combat/RulesCardUI.h"
#include "game/views/menu/SoundButton.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using CommonData::CombatType;

namespace {

namespace n = combat_scene::names;

constexpr Vector2 REFERENCE_RESOLUTION{1080.0f, 1920.0f};
constexpr float HALF_TURN = 180.0f;
constexpr float DEGREES = 3.14159265f / 180.0f; // radians in a degree

// Where the phone is held and where it looks for each arena: over the table top for the
// table-top arena, standing on the floor for the life-size one.
struct ArenaView {
    Vector3 cameraPosition;
    float cameraPitch = 0.0f;   // degrees down
    float aimBelow = 0.0f;      // degrees the finder aims below the view's centre
    float lineTurn = 0.0f;      // degrees the fighters' line turns across the view, player to the left
    float aimRight = 0.0f;      // degrees the finder aims right of the view's centre
    float surfaceHeight = 0.0f; // world y of the plane to find
    Vector2 planeSize;          // of the found plane the host draws
    float findReach = ar::ArPlaneFinder::kDefaultMaxDistance; // metres the finder sees a surface at
};

// The phone is held over the table's front edge (the table spans z 0.7 to 1.7), so the spot it
// aims at lies far enough in that the found plane keeps to the table top. Both views stand far
// enough back, and turn the fighters' line far enough across, that every pair of the roster
// stands apart and whole between the HUD's top and its moves, and lies whole between the
// result's ribbon and its rounds when knocked out (FightersInView_test). The life-size arena is
// seen from a few steps back, so its finder sees the ground that far.
constexpr ArenaView TABLE_TOP{{0.0f, 1.0f, 0.05f}, 40.0f, 2.0f, 50.0f, 0.0f, 0.0f, {0.6f, 0.6f}};
constexpr ArenaView LIFE_SIZE{{0.0f, 4.2f, -14.5f}, 15.0f, 2.0f, 45.0f, 4.0f, -0.75f, {7.6f, 7.6f}, 20.0f};

// What grounds the arena on the surface: a round mat with a border where the fighters stand,
// and a soft contact shadow under each fighter.
struct ArenaGround {
    float matDiameter = 0.0f;  // world units
    float borderWidth = 0.0f;  // of the ring around the mat
    float lineWidth = 0.0f;    // of the line between the two sides
    float layerStep = 0.0f;    // height between stacked flat layers, so each lies on the last
};

constexpr ArenaGround TABLE_TOP_GROUND{0.5f, 0.025f, 0.006f, 0.0004f};
constexpr ArenaGround LIFE_SIZE_GROUND{6.6f, 0.25f, 0.08f, 0.004f};
constexpr Color MAT_COLOR{0.16f, 0.2f, 0.34f, 1.0f};
constexpr Color MAT_BORDER_COLOR{0.92f, 0.72f, 0.22f, 1.0f};
constexpr Color MAT_LINE_COLOR{0.5f, 0.8f, 1.0f, 0.8f};
// A contact shadow, in the fighter's own units before its scale: an ellipse about as wide as
// the figure's shoulders, with a fainter halo around it.
constexpr float SHADOW_WIDTH = 0.95f;
constexpr float SHADOW_DEPTH = 0.75f;
constexpr float SHADOW_HALO = 1.45f;
constexpr Color SHADOW_COLOR{0.0f, 0.0f, 0.0f, 0.45f};
constexpr Color SHADOW_HALO_COLOR{0.0f, 0.0f, 0.0f, 0.18f};
// The found plane: a faint sheet, so the room shows through its grid.
constexpr Color FOUND_PLANE_COLOR{0.6f, 0.9f, 1.0f, 0.1f};
constexpr float CAMERA_FIELD_OF_VIEW = 60.0f;
constexpr float CAMERA_NEAR_CLIP = 0.02f;

// Colours of the screens.
constexpr Color PANEL_COLOR{0.07f, 0.08f, 0.12f, 0.85f};
constexpr Color WINDOW_COLOR{0.09f, 0.1f, 0.15f, 1.0f}; // dialogs: nothing shows through
constexpr Color BACKDROP_COLOR{0.0f, 0.0f, 0.0f, 0.6f};
// Tints of the game's button face: as drawn; dimmed for a move not chosen (the chosen one is
// drawn as the face is, with its ring) and for the second choice beside a main one.
constexpr Color BUTTON_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color MOVE_BUTTON_COLOR{0.5f, 0.52f, 0.62f, 1.0f};
constexpr Color PIP_COLOR{0.2f, 0.85f, 0.35f, 1.0f};
constexpr Color PORTRAIT_FRAME_COLOR{0.12f, 0.13f, 0.18f, 0.9f};
constexpr Color VICTORY_TEXT_COLOR{0.32f, 0.18f, 0.02f, 1.0f};
constexpr Color DEFEAT_TEXT_COLOR{0.96f, 0.86f, 0.86f, 1.0f};
constexpr Color TEXT_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color DETAIL_TEXT_COLOR{0.8f, 0.83f, 0.9f, 1.0f};
constexpr Color DAMAGE_COLOR{1.0f, 0.32f, 0.28f, 1.0f};
constexpr Color REWARD_TEXT_COLOR{1.0f, 0.82f, 0.3f, 1.0f};

// Where everything lies on the canvas: a size and the centre's offset from the parent's centre,
// in reference units (a 1080 x 1920 portrait phone, y up).
struct Box {
    Vector2 size;
    Vector2 position;
};

namespace deploy_layout {
constexpr Box PANEL{{1000.0f, 440.0f}, {0.0f, -700.0f}};
constexpr Box PROMPT{{940.0f, 120.0f}, {0.0f, 120.0f}};
constexpr float PROMPT_FONT = type_scale::BODY;
constexpr Box BUTTON{{600.0f, 180.0f}, {0.0f, -80.0f}};
// The rules card of a first match, over the scan above the panel.
constexpr Box RULES_CARD{{920.0f, 720.0f}, {0.0f, 880.0f}};
constexpr Box RULES_TITLE{{860.0f, 90.0f}, {0.0f, 275.0f}};
constexpr float RULES_TITLE_FONT = type_scale::HEADLINE;
constexpr Box RULES_LINES{{860.0f, 250.0f}, {0.0f, 85.0f}};
constexpr float RULES_LINES_FONT = type_scale::BODY;
constexpr Box RULES_DETAIL{{860.0f, 130.0f}, {0.0f, -125.0f}};
constexpr float RULES_DETAIL_FONT = type_scale::DETAIL;
constexpr Box RULES_BUTTON{{360.0f, 120.0f}, {0.0f, -275.0f}};
} // namespace deploy_layout

// The fighters' panels, the countdown and the pause button keep to the top of the screen, the
// moves to its bottom.
namespace hud_layout {
// A fighter's panel, the player's on the left; the opponent's mirrors it on the right.
constexpr Box FIGHTER_PANEL{{500.0f, 200.0f}, {-270.0f, 820.0f}};
constexpr Box PORTRAIT{{170.0f, 170.0f}, {-160.0f, 0.0f}};
constexpr Box NAME_LABEL{{300.0f, 70.0f}, {80.0f, 45.0f}};
constexpr float NAME_FONT = type_scale::BODY;
constexpr Box HP_BAR{{300.0f, 60.0f}, {80.0f, -45.0f}};
constexpr Box PIP{{60.0f, 50.0f}, {-105.0f, 0.0f}};
constexpr float PIP_STEP = 70.0f;
constexpr Box ROUND_COUNTER{{260.0f, 170.0f}, {0.0f, 620.0f}};
constexpr float ROUND_COUNTER_FONT = type_scale::DISPLAY;
// What the countdown counts, under it.
constexpr Box COUNTDOWN_HINT{{600.0f, 50.0f}, {0.0f, 505.0f}};
constexpr float COUNTDOWN_HINT_FONT = type_scale::DETAIL;
constexpr const char* COUNTDOWN_HINT_TEXT = "PICK YOUR MOVE";
// "ROUND N" and "FIGHT!", under the fighters where the verdict shows once the round is decided.
constexpr Box ANNOUNCEMENT{{900.0f, 200.0f}, {0.0f, -520.0f}};
constexpr float ANNOUNCEMENT_FONT = type_scale::DISPLAY;
// The hit point a fighter loses, rising over its head.
constexpr Vector2 DAMAGE_NUMBER{200.0f, 100.0f};
constexpr float DAMAGE_FONT = type_scale::TITLE;
constexpr Box SETTINGS_BUTTON{{130.0f, 130.0f}, {460.0f, 620.0f}};
constexpr Box SKILL_BAR{{1000.0f, 260.0f}, {0.0f, -760.0f}};
constexpr Vector2 MOVE_BUTTON{300.0f, 240.0f};
constexpr float MOVE_NAME_FONT = type_scale::HEADLINE;
constexpr float MOVE_BUTTON_STEP = 330.0f;
constexpr Vector2 MOVE_RING{344.0f, 284.0f};
} // namespace hud_layout

// The round's verdict under the countdown: each side's move with its icon, then won or lost.
// Just above the move bar, below the fighters, while the round is played out.
namespace verdict_layout {
constexpr Box PANEL{{980.0f, 220.0f}, {0.0f, -520.0f}};
constexpr Box PLAYER_ICON{{96.0f, 96.0f}, {-420.0f, 38.0f}};
constexpr Box PLAYER_MOVE{{230.0f, 60.0f}, {-245.0f, 28.0f}};
constexpr Box PLAYER_NAME{{300.0f, 40.0f}, {-245.0f, 80.0f}};
constexpr Box RELATION{{150.0f, 60.0f}, {0.0f, 28.0f}};
constexpr Box OPPONENT_MOVE{{230.0f, 60.0f}, {245.0f, 28.0f}};
constexpr Box OPPONENT_ICON{{96.0f, 96.0f}, {420.0f, 38.0f}};
constexpr Box OPPONENT_NAME{{300.0f, 40.0f}, {245.0f, 80.0f}};
constexpr Box TEXT{{900.0f, 80.0f}, {0.0f, -62.0f}};
constexpr float MOVE_FONT = type_scale::BODY;
constexpr float NAME_FONT = type_scale::SMALL;
constexpr float TEXT_FONT = type_scale::HEADLINE;
} // namespace verdict_layout

// The pause panel and its confirmation.
namespace pause_layout {
constexpr Box WINDOW{{800.0f, 820.0f}, {0.0f, 0.0f}};
constexpr Box TITLE{{700.0f, 140.0f}, {0.0f, 280.0f}};
constexpr float TITLE_FONT = type_scale::TITLE;
constexpr Box RESUME_BUTTON{{480.0f, 160.0f}, {0.0f, 60.0f}};
constexpr Box LEAVE_BUTTON{{480.0f, 160.0f}, {0.0f, -160.0f}};
constexpr Box CONFIRM_WINDOW{{900.0f, 600.0f}, {0.0f, 0.0f}};
constexpr Box CONFIRM_QUESTION{{820.0f, 110.0f}, {0.0f, 180.0f}};
constexpr float CONFIRM_QUESTION_FONT = type_scale::HEADLINE;
constexpr Box CONFIRM_DETAIL{{820.0f, 130.0f}, {0.0f, 50.0f}};
constexpr float CONFIRM_DETAIL_FONT = type_scale::DETAIL;
constexpr Box CONFIRM_LEAVE_BUTTON{{360.0f, 150.0f}, {-200.0f, -160.0f}};
constexpr Box CONFIRM_STAY_BUTTON{{360.0f, 150.0f}, {200.0f, -160.0f}};
} // namespace pause_layout

// The result: the outcome's ribbon at the top, the rounds and the way back at the bottom, so
// the fighters, the knocked-out one too, stay in sight between them.
namespace result_layout {
constexpr Box RIBBON{{900.0f, 283.0f}, {0.0f, 700.0f}};
constexpr Box WORD{{700.0f, 200.0f}, {0.0f, -8.0f}};
constexpr float WORD_FONT = type_scale::DISPLAY;
constexpr Box SCORE{{940.0f, 90.0f}, {0.0f, -455.0f}};
constexpr float SCORE_FONT = type_scale::BODY;
constexpr Box RETURN_BUTTON{{560.0f, 170.0f}, {0.0f, -675.0f}};
constexpr Box REMATCH_BUTTON{{560.0f, 170.0f}, {0.0f, -860.0f}};
// A rewarded match's reward, under the rounds.
constexpr Box REWARD{{940.0f, 80.0f}, {0.0f, -540.0f}};
constexpr float REWARD_FONT = type_scale::BODY;
} // namespace result_layout

// The game's button faces: the usual one, and the red one of the way out of a match.
constexpr const char* BUTTON_FACE = "ui/button";
constexpr const char* DANGER_BUTTON_FACE = "ui/button_danger";

// A rewarded match's own: the wait mark beside the counter and the notice of an interruption.
namespace refereed_layout {
constexpr Box WAIT_MARK{{100.0f, 170.0f}, {185.0f, 620.0f}};
constexpr float WAIT_MARK_FONT = type_scale::TITLE;
constexpr Box WINDOW{{900.0f, 640.0f}, {0.0f, 0.0f}};
constexpr Box TITLE{{820.0f, 120.0f}, {0.0f, 190.0f}};
constexpr float TITLE_FONT = type_scale::TITLE;
constexpr Box DETAIL{{820.0f, 160.0f}, {0.0f, 30.0f}};
constexpr float DETAIL_FONT = type_scale::DETAIL;
constexpr Box RETURN_BUTTON{{480.0f, 150.0f}, {0.0f, -190.0f}};
constexpr const char* TITLE_TEXT = "MATCH INTERRUPTED";
constexpr const char* DETAIL_TEXT = "The server stopped answering.\nThe match counts as lost.";
} // namespace refereed_layout

// Sounds of the scene.
constexpr const char* CLICK_CLIP = "ui/click";
constexpr const char* DEPLOY_CLIP = "sfx/deploy";
constexpr const char* COUNTDOWN_CLIP = "sfx/countdown";
constexpr const char* HIT_CLIP = "sfx/hit";
constexpr const char* ROUND_WIN_CLIP = "sfx/round_win";
constexpr const char* ROUND_LOSE_CLIP = "sfx/round_lose";
constexpr const char* COMBAT_THEME = "music/combat_theme";
constexpr const char* UI_GROUP = "UI";
constexpr const char* EFFECTS_GROUP = "SFX";

using engine::ui::build::Rect;

engine::ui::Image& Image(std::string name, GameObject& parent, Vector2 size, Vector2 position, Color color)
{
    return engine::ui::build::Image(std::move(name), parent, size, position, nullptr, color);
}

// The scene's labels are white unless a builder recolours them.
engine::ui::Label& Label(std::string name, GameObject& parent, Vector2 size, Vector2 position, std::string text,
    float fontSize)
{
    auto& label = engine::ui::build::Label(std::move(name), parent, size, position, std::move(text), fontSize);
    label.color = TEXT_COLOR;
    return label;
}

// A button with the game's face (tinted by color), its caption set by the type scale.
engine::ui::Button& Button(std::string name, GameObject& parent, Vector2 size, Vector2 position, Color color,
    std::string text, const char* face = BUTTON_FACE)
{
    auto& image = engine::ui::build::Image(std::move(name), parent, size, position, engine::Resources::LoadSprite(face), color);
    auto& button = image.gameObject().AddComponent<engine::ui::Button>();
    button.targetGraphic = &image;
    Label("Text", image.gameObject(), size, {0.0f, 0.0f}, std::move(text), type_scale::CaptionFor(size.y));
    return button;
}

engine::ui::Image& Image(std::string name, GameObject& parent, const Box& box, Color color)
{
    return Image(std::move(name), parent, box.size, box.position, color);
}

engine::ui::Label& Label(std::string name, GameObject& parent, const Box& box, std::string text, float fontSize)
{
    return Label(std::move(name), parent, box.size, box.position, std::move(text), fontSize);
}

engine::ui::Button& Button(std::string name, GameObject& parent, const Box& box, Color color, std::string text,
    const char* face = BUTTON_FACE)
{
    return Button(std::move(name), parent, box.size, box.position, color, std::move(text), face);
}

// The same box on the other side of the screen's middle.
Box Mirrored(const Box& box) { return {box.size, {-box.position.x, box.position.y}}; }

// Every button under root that has no sound of its own clicks with the scene's click.
void AddClickSounds(GameObject& root, engine::AudioSource& click)
{
    if (root.GetComponent<engine::ui::Button>() && !root.GetComponent<SoundButton>())
        root.AddComponent<SoundButton>().audio = &click;
    for (const auto& child : root.children()) AddClickSounds(*child, click);
}

// A character's roster entry, or null.
const Character_SO* Character(const std::string& charID)
{
    const auto& characters = ContentManager::Get().characterList;
    const auto found = characters.find(charID);
    return found == characters.end() ? nullptr : found->second;
}

std::string DisplayName(const std::string& charID)
{
    const Character_SO* character = Character(charID);
    return character && !character->charName.empty() ? character->charName : charID;
}

// A layer stretched over the whole canvas, whatever the screen's shape.
GameObject& FullScreen(GameObject& layer)
{
    layer.GetComponent<engine::ui::RectTransform>()->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    return layer;
}

// Hangs an object placed on the reference screen from the canvas's top (1) or bottom (0) edge
// instead of its middle, so on a screen taller than the reference it stays by that edge.
GameObject& PinToEdge(GameObject& object, float edge)
{
    const Vector3 at = object.transform().localPosition();
    object.GetComponent<engine::ui::RectTransform>()->SetAnchors({0.5f, edge}, {0.5f, edge});
    object.transform().SetLocalPosition({at.x, at.y - (edge - 0.5f) * REFERENCE_RESOLUTION.y, at.z});
    return object;
}
constexpr float TOP_EDGE = 1.0f;
constexpr float BOTTOM_EDGE = 0.0f;

// A full-screen layer that shields what lies beneath it from taps and shades it.
GameObject& Backdrop(std::string name, GameObject& canvas)
{
    return FullScreen(Image(std::move(name), canvas, REFERENCE_RESOLUTION, {0.0f, 0.0f}, BACKDROP_COLOR).gameObject());
}

float ScanTime()
{
    const std::string text = engine::Application::Setting(combat_scene::SCAN_TIME_SETTING);
    if (text.empty()) return ar::ArPlaneFinder::kDefaultScanTime;
    float seconds = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc{} || end != text.data() + text.size() || !(seconds >= 0.0f)) {
        engine::Debug::LogError(fmt::format("CombatScene: the setting {0} is not a number of seconds: '{1}'",
            combat_scene::SCAN_TIME_SETTING, text));
        return ar::ArPlaneFinder::kDefaultScanTime;
    }
    return seconds;
}

// One fighter's panel: portrait, name and a pip per hit point. `mirrored` puts the portrait on
// the screen's edge side for the panel on the right.
CharacterInfoUI& FighterPanel(const char* name, GameObject& hud, bool mirrored, const std::string& charID)
{
    using namespace hud_layout;
    const float side = mirrored ? -1.0f : 1.0f;
    auto side_of = [side](const Box& box) { return side < 0.0f ? Mirrored(box) : box; };
    GameObject& panel = Image(name, hud, side_of(FIGHTER_PANEL), PORTRAIT_FRAME_COLOR).gameObject();
    auto& info = panel.AddComponent<CharacterInfoUI>();
    info.charPortrait = &Image("Portrait", panel, side_of(PORTRAIT), TEXT_COLOR);
    Label("Name", panel, side_of(NAME_LABEL), DisplayName(charID), NAME_FONT);
    GameObject& bar = Rect("HpBar", panel, HP_BAR.size, side_of(HP_BAR).position);
    for (int i = 0; i < CommonData::CombatDataSetup::TOTAL_HP; ++i) {
        // The first pip stands nearest the portrait.
        const float x = (PIP.position.x + PIP_STEP * static_cast<float>(i)) * side;
        auto& pip = Image(fmt::format("Pip{0}", i), bar, PIP.size, {x, PIP.position.y}, PIP_COLOR);
        info.hpBar.push_back(&pip.gameObject().AddComponent<engine::ui::CanvasGroup>());
    }
    return info;
}

// A move button with the ring that marks it while it is the chosen move.
engine::ui::Button& MoveButton(const char* name, GameObject& bar, float x, std::string text)
{
    auto& button = Button(name, bar, hud_layout::MOVE_BUTTON, {x, 0.0f}, MOVE_BUTTON_COLOR, std::move(text));
    // A square tile whose picture is the move: its name is a label over it, not a caption that
    // fills the tile.
    button.gameObject().Find("Text")->GetComponent<engine::ui::Label>()->fontSize = hud_layout::MOVE_NAME_FONT;
    button.disabledColor = TEXT_COLOR; // the chosen move is drawn at full colour, with its ring
    auto& ring = Image("SelectedRing", button.gameObject(), hud_layout::MOVE_RING, {0.0f, 0.0f}, TEXT_COLOR);
    ring.sprite = engine::Resources::LoadSprite("ui/selection_ring");
    ring.raycastTarget = false;
    auto& marker = button.gameObject().AddComponent<MoveSelectionRing>();
    marker.button = &button;
    marker.ring = &ring.gameObject();
    return button;
}

// The move icons of a character, by SkillType value.
std::array<const engine::Sprite*, 3> MoveSprites(const std::string& charID)
{
    const Character_SO* character = Character(charID);
    if (!character) return {};
    return {character->meleeSkillSprite, character->rangedSkillSprite, character->specialSkillSprite};
}

RoundVerdictUI& VerdictPanel(GameObject& hud, const UserManager& user)
{
    using namespace verdict_layout;
    auto& verdict = hud.AddComponent<RoundVerdictUI>();
    GameObject& panel = Image("RoundVerdict", hud, PANEL, PANEL_COLOR).gameObject();
    panel.GetComponent<engine::ui::Image>()->raycastTarget = false; // taps go on to the fight
    verdict.panel = &panel;
    Label("PlayerName", panel, PLAYER_NAME, "YOU", NAME_FONT).color = DETAIL_TEXT_COLOR;
    Label("OpponentName", panel, OPPONENT_NAME, DisplayName(user.opponentCharID), NAME_FONT).color =
        DETAIL_TEXT_COLOR;
    verdict.playerMoveIcon = &Image("PlayerMoveIcon", panel, PLAYER_ICON, TEXT_COLOR);
    verdict.playerMoveLabel = &Label("PlayerMove", panel, PLAYER_MOVE, "", MOVE_FONT);
    verdict.relationLabel = &Label("Relation", panel, RELATION, "", NAME_FONT);
    verdict.relationLabel->color = DETAIL_TEXT_COLOR;
    verdict.opponentMoveLabel = &Label("OpponentMove", panel, OPPONENT_MOVE, "", MOVE_FONT);
    verdict.opponentMoveIcon = &Image("OpponentMoveIcon", panel, OPPONENT_ICON, TEXT_COLOR);
    verdict.verdictLabel = &Label("Verdict", panel, TEXT, "", TEXT_FONT);
    for (engine::ui::Image* icon : {verdict.playerMoveIcon, verdict.opponentMoveIcon}) icon->raycastTarget = false;
    verdict.playerMoveSprites = MoveSprites(user.playerCharID);
    verdict.opponentMoveSprites = MoveSprites(user.opponentCharID);
    panel.SetActive(false);
    return verdict;
}

// The pause panel: resume, or leave the match once the player confirms.
GameObject& SettingsPanel(GameObject& canvas, CombatView& combatView)
{
    using namespace pause_layout;
    GameObject& settingsPanel = Backdrop(n::SETTINGS_PANEL, canvas);
    Image("Window", settingsPanel, WINDOW, WINDOW_COLOR);
    Label("Title", settingsPanel, TITLE, "PAUSED", TITLE_FONT);
    Button(n::SETTINGS_CLOSE_BUTTON, settingsPanel, RESUME_BUTTON, BUTTON_COLOR, "RESUME")
        .onClick.AddListener(combatView, &CombatView::CloseSettings_Click);
    auto& leave = settingsPanel.AddComponent<LeaveMatchUI>();
    leave.combatView = &combatView;
    Button("LeaveButton", settingsPanel, LEAVE_BUTTON, BUTTON_COLOR, "LEAVE MATCH", DANGER_BUTTON_FACE)
        .onClick.AddListener(leave, &LeaveMatchUI::Leave_Click);

    GameObject& confirm = Backdrop("ConfirmLeave", settingsPanel);
    Image("Window", confirm, CONFIRM_WINDOW, WINDOW_COLOR);
    Label("Question", confirm, CONFIRM_QUESTION, LeaveMatchUI::QUESTION_TEXT, CONFIRM_QUESTION_FONT);
    Label("Detail", confirm, CONFIRM_DETAIL, LeaveMatchUI::DETAIL_TEXT, CONFIRM_DETAIL_FONT).color = DETAIL_TEXT_COLOR;
    Button("LeaveButton", confirm, CONFIRM_LEAVE_BUTTON, BUTTON_COLOR, "LEAVE", DANGER_BUTTON_FACE)
        .onClick.AddListener(leave, &LeaveMatchUI::ConfirmLeave_Click);
    Button("StayButton", confirm, CONFIRM_STAY_BUTTON, BUTTON_COLOR, "STAY")
        .onClick.AddListener(leave, &LeaveMatchUI::CancelLeave_Click);
    confirm.SetActive(false);
    leave.confirmPanel = &confirm;
    settingsPanel.SetActive(false);
    return settingsPanel;
}

// One of the result's two marks: the outcome's ribbon with its word.
GameObject& ResultRibbon(const char* name, GameObject& panel, const char* sprite, std::string word, Color wordColor)
{
    auto& ribbon = Image(name, panel, result_layout::RIBBON, TEXT_COLOR);
    ribbon.sprite = engine::Resources::LoadSprite(sprite);
    Label("Text", ribbon.gameObject(), result_layout::WORD, std::move(word), result_layout::WORD_FONT).color = wordColor;
    return ribbon.gameObject();
}

engine::render::ModelPart& FlatPart(GameObject& object, engine::render::ModelPrimitive shape, Vector3 size, Color color,
    float lift)
{
    auto& part = object.AddComponent<engine::render::ModelPart>(shape, size, color);
    part.offset = {0.0f, lift, 0.0f};
    return part;
}

// The mat the fighters stand on: a golden ring, the mat and the line between the sides.
void BuildMat(GameObject& arena, const ArenaGround& ground)
{
    using engine::render::ModelPrimitive;
    GameObject& mat = GameObject::Create("Mat", &arena);
    const float outer = ground.matDiameter + 2.0f * ground.borderWidth;
    FlatPart(mat, ModelPrimitive::Disc, {outer, 0.0f, outer}, MAT_BORDER_COLOR, ground.layerStep);
    FlatPart(mat, ModelPrimitive::Disc, {ground.matDiameter, 0.0f, ground.matDiameter}, MAT_COLOR, 2.0f * ground.layerStep);
    FlatPart(mat, ModelPrimitive::Plane, {ground.matDiameter * 0.8f, 0.0f, ground.lineWidth}, MAT_LINE_COLOR,
        3.0f * ground.layerStep)
        .emissive = true;
}

// A fighter's contact shadow on its container, sized for the character at the arena's scale.
void BuildShadow(GameObject& container, const std::string& charID, CombatType type, const ArenaGround& ground)
{
    using engine::render::ModelPrimitive;
    const Character_SO* found = Character(charID);
    if (!found) return;
    const Character_SO& character = *found;
    const float scale = type == CombatType::INDOOR ? character.indoorScale : character.outdoorScale;
    const float bulk = looks::LookOf(charID).bulk;
    const Vector3 size{SHADOW_WIDTH * bulk * scale, 0.0f, SHADOW_DEPTH * bulk * scale};
    GameObject& shadow = GameObject::Create("Shadow", &container);
    shadow.transform().SetLocalPosition(FighterStance::Offset(scale)); // under the fighter's feet
    FlatPart(shadow, ModelPrimitive::Disc, size * SHADOW_HALO, SHADOW_HALO_COLOR, 4.0f * ground.layerStep);
    FlatPart(shadow, ModelPrimitive::Disc, size, SHADOW_COLOR, 5.0f * ground.layerStep);
}

// The phone's camera over a simulated place: a room with a table for the table-top arena, a
// meadow for the life-size one; the finder aims with the scan camera inside it.
struct ArCamera {
    engine::render::SimulatedCameraView* room = nullptr;
    GameObject* scanCamera = nullptr;
};

ArCamera BuildArCamera(engine::Engine& engine, const ArenaView& view, bool lifeSize)
{
    GameObject& arCamera = engine.CreateObject(n::AR_CAMERA);
    arCamera.transform().SetLocalPosition(view.cameraPosition);
    arCamera.transform().SetLocalEulerAngles({view.cameraPitch, 0.0f, 0.0f});
    auto& camera = arCamera.AddComponent<engine::render::Camera>();
    camera.fieldOfView = CAMERA_FIELD_OF_VIEW;
    camera.nearClipPlane = CAMERA_NEAR_CLIP;
    auto& room = arCamera.AddComponent<engine::render::SimulatedCameraView>();
    room.kind = lifeSize ? engine::render::SimulatedPlace::Outdoors : engine::render::SimulatedPlace::RoomWithTable;
    room.tableTopHeight = TABLE_TOP.surfaceHeight;
    room.floorHeight = LIFE_SIZE.surfaceHeight;
    GameObject& scanCamera = engine.CreateObject(n::PLANE_FINDER_CAMERA, &arCamera);
    // The finder's ray meets the view's centre line on the surface, so the arena lies in the
    // middle. The plane found faces the finder's eye, so an eye turned about that spot turns the
    // fighters' line across the view, and the near fighter does not hide the far one.
    const float aimPitch = view.cameraPitch + view.aimBelow;
    const float reach = (view.cameraPosition.y - view.surfaceHeight) / std::tan(aimPitch * DEGREES);
    const Vector3 ahead{0.0f, view.surfaceHeight - view.cameraPosition.y, reach};
    const Vector3 spot = view.cameraPosition + engine::Quaternion::Euler(0.0f, view.aimRight, 0.0f) * ahead;
    const engine::Quaternion turn = engine::Quaternion::Euler(0.0f, view.lineTurn, 0.0f);
    const Vector3 eye = spot + turn * (view.cameraPosition - spot);
    const engine::Quaternion held = engine::Quaternion::Euler(view.cameraPitch, 0.0f, 0.0f).Inverse();
    scanCamera.transform().SetLocalPosition(held * (eye - view.cameraPosition));
    scanCamera.transform().SetLocalRotation(held * engine::Quaternion::Euler(aimPitch, view.aimRight + view.lineTurn, 0.0f));
    return {&room, &scanCamera};
}

ar::ArPlaneFinder& BuildPlaneFinder(engine::Engine& engine, const ArenaView& view, const ArenaGround& ground,
    GameObject& scanCamera)
{
    GameObject& finderObject = engine.CreateObject(n::PLANE_FINDER);
    auto& finder = finderObject.AddComponent<ar::ArPlaneFinder>();
    finder.camera = &scanCamera.transform();
    finder.scanTime = ScanTime();
    finder.surfaceHeight = view.surfaceHeight;
    finder.maxDistance = view.findReach;
    auto& planeVisual = finderObject.AddComponent<engine::render::PlaneFinderVisual>();
    planeVisual.planeSize = view.planeSize;
    planeVisual.footprint = {ground.matDiameter, ground.matDiameter};
    planeVisual.color = FOUND_PLANE_COLOR;
    return finder;
}

// The arena: the player's side on its +z, which the anchor turns towards the camera; both
// fighters face their container's +z, so the player's container turns to face the opponent.
// The round engine places the fighters in the containers.
CombatControl& BuildArena(engine::Engine& engine, const UserManager& user, float surfaceHeight, float distance,
    const ArenaGround& ground, ar::ArPlaneFinder& finder)
{
    GameObject& arena = engine.CreateObject(n::ARENA);
    arena.transform().SetLocalPosition({0.0f, surfaceHeight, distance});
    arena.transform().SetLocalEulerAngles({0.0f, HALF_TURN, 0.0f});
    arena.AddComponent<ar::ArAnchor>().planeFinder = &finder;
    GameObject& playerContainer = engine.CreateObject(n::PLAYER_CONTAINER, &arena);
    playerContainer.transform().SetLocalEulerAngles({0.0f, HALF_TURN, 0.0f});
    GameObject& opponentContainer = engine.CreateObject(n::OPPONENT_CONTAINER, &arena);
    BuildMat(arena, ground);
    BuildShadow(playerContainer, user.playerCharID, user.combatType, ground);
    BuildShadow(opponentContainer, user.opponentCharID, user.combatType, ground);

    auto& combatControl = engine.CreateObject(n::COMBAT_CONTROL).AddComponent<CombatControl>();
    combatControl.playerContainer = &playerContainer.transform();
    combatControl.opponentContainer = &opponentContainer.transform();
    return combatControl;
}

// The canvas, laid out for a portrait phone around its centre.
GameObject& BuildCanvas()
{
    return engine::ui::build::Canvas(n::CANVAS, {.referenceResolution = REFERENCE_RESOLUTION, .pivot = {0.5f, 0.5f}});
}

// The scene's sounds: every button clicks, deploying whooshes, the fight has its cues.
struct CombatSounds {
    engine::AudioSource* click = nullptr;
    engine::AudioSource* deploy = nullptr;
};

CombatSounds BuildSounds(engine::Engine& engine)
{
    CombatSounds sounds;
    sounds.click = &SceneSound("CombatAudio", CLICK_CLIP, UI_GROUP);
    sounds.deploy = &SceneSound("DeployAudio", DEPLOY_CLIP, EFFECTS_GROUP);
    auto& cues = engine.CreateObject("CombatSounds").AddComponent<CombatSoundCues>();
    cues.hitSource = &SceneSound("HitAudio", HIT_CLIP, EFFECTS_GROUP);
    cues.cueSource = &SceneSound("CueAudio", COUNTDOWN_CLIP, EFFECTS_GROUP);
    cues.countdownClip = engine::Resources::LoadClip(COUNTDOWN_CLIP);
    cues.hitClip = engine::Resources::LoadClip(HIT_CLIP);
    cues.roundWinClip = engine::Resources::LoadClip(ROUND_WIN_CLIP);
    cues.roundLoseClip = engine::Resources::LoadClip(ROUND_LOSE_CLIP);
    auto& music = SceneSound("CombatMusic", COMBAT_THEME, SoundSettings::MUSIC_GROUP);
    music.loop = true;
    music.playOnAwake = true;
    return sounds;
}

// Which move beats which, until the player puts the card away for good; it goes with the
// deploy panel, before the first countdown.
void BuildRulesCard(GameObject& deployPanel)
{
    using namespace deploy_layout;
    GameObject& card = Image(n::RULES_CARD, deployPanel, RULES_CARD, WINDOW_COLOR).gameObject();
    auto& rules = card.AddComponent<RulesCardUI>();
    rules.card = &card;
    Label("Title", card, RULES_TITLE, RulesCardUI::TITLE_TEXT, RULES_TITLE_FONT);
    Label("Rules", card, RULES_LINES, RulesCardUI::RULES_TEXT, RULES_LINES_FONT).color = MAT_BORDER_COLOR;
    Label("Detail", card, RULES_DETAIL, RulesCardUI::DETAIL_TEXT, RULES_DETAIL_FONT).color = DETAIL_TEXT_COLOR;
    Button(n::RULES_DISMISS, card, RULES_BUTTON, BUTTON_COLOR, RulesCardUI::DISMISS_TEXT)
        .onClick.AddListener(rules, &RulesCardUI::Dismiss_Click);
}

// The scan prompt and the deploy button, usable once the scan finds a surface.
GameObject& BuildDeployPanel(GameObject& canvas, ar::ArPlaneFinder& finder, CombatView& combatView,
    engine::AudioSource& deploySound)
{
    using namespace deploy_layout;
    GameObject& deployPanel = PinToEdge(Image(n::DEPLOY_PANEL, canvas, PANEL, PANEL_COLOR).gameObject(), BOTTOM_EDGE);
    auto& prompt = deployPanel.AddComponent<PlaneFinderPrompt>();
    prompt.planeFinder = &finder;
    prompt.label = &Label(n::DEPLOY_PROMPT, deployPanel, PROMPT, PlaneFinderPrompt::SCANNING_TEXT, PROMPT_FONT);
    prompt.deployButton = &Button(n::DEPLOY_BUTTON, deployPanel, BUTTON, BUTTON_COLOR, "DEPLOY");
    prompt.deployButton->onClick.AddListener(combatView, &CombatView::DeployButton_Click);
    prompt.deployButton->interactable = false; // until the scan finds a surface
    prompt.deployButton->gameObject().AddComponent<SoundButton>().audio = &deploySound;
    prompt.visual = finder.GetComponent<engine::render::PlaneFinderVisual>();
    BuildRulesCard(deployPanel);
    return deployPanel;
}

// The three moves, each marked by its ring while chosen.
CombatSkillBarUI& BuildSkillBar(GameObject& hud)
{
    using namespace hud_layout;
    GameObject& skillBar = PinToEdge(Rect(n::SKILL_BAR, hud, SKILL_BAR.size, SKILL_BAR.position), BOTTOM_EDGE);
    auto& skillBarUI = skillBar.AddComponent<CombatSkillBarUI>();
    skillBarUI.meleeImage = &MoveButton(n::MELEE_BUTTON, skillBar, -MOVE_BUTTON_STEP, "MELEE");
    skillBarUI.rangedImage = &MoveButton(n::RANGED_BUTTON, skillBar, 0.0f, "RANGED");
    skillBarUI.specialImage = &MoveButton(n::SPECIAL_BUTTON, skillBar, MOVE_BUTTON_STEP, "SPECIAL");
    skillBarUI.meleeImage->onClick.AddListener(skillBarUI, &CombatSkillBarUI::SelectMelee_Click);
    skillBarUI.rangedImage->onClick.AddListener(skillBarUI, &CombatSkillBarUI::SelectRanged_Click);
    skillBarUI.specialImage->onClick.AddListener(skillBarUI, &CombatSkillBarUI::SelectSpecial_Click);
    return skillBarUI;
}

// The fight's HUD: both fighters' panels, the countdown, the moves, the pause button and the
// round's verdict.
GameCombatUI& BuildHud(GameObject& canvas, const UserManager& user, CombatControl& combatControl, CombatView& combatView)
{
    using namespace hud_layout;
    GameObject& hud = FullScreen(Rect(n::HUD, canvas, REFERENCE_RESOLUTION, {0.0f, 0.0f}));
    auto& gameCombatUI = hud.AddComponent<GameCombatUI>();
    gameCombatUI.playerCharacterInfoUI = &FighterPanel(n::PLAYER_INFO, hud, false, user.playerCharID);
    PinToEdge(gameCombatUI.playerCharacterInfoUI->gameObject(), TOP_EDGE);
    gameCombatUI.opponentCharacterInfoUI = &FighterPanel(n::OPPONENT_INFO, hud, true, user.opponentCharID);
    PinToEdge(gameCombatUI.opponentCharacterInfoUI->gameObject(), TOP_EDGE);
    gameCombatUI.roundCounter = &Label(n::ROUND_COUNTER, hud, ROUND_COUNTER, "", ROUND_COUNTER_FONT);
    PinToEdge(gameCombatUI.roundCounter->gameObject(), TOP_EDGE);
    auto& hint = Label(n::COUNTDOWN_HINT, hud, COUNTDOWN_HINT, COUNTDOWN_HINT_TEXT, COUNTDOWN_HINT_FONT);
    hint.color = DETAIL_TEXT_COLOR;
    PinToEdge(hint.gameObject(), TOP_EDGE);
    hud.AddComponent<CountdownShowUI>().shownWhileCounting = {&gameCombatUI.roundCounter->gameObject(), &hint.gameObject()};
    auto& announcer = hud.AddComponent<RoundAnnouncerUI>();
    announcer.label = &Label(n::ANNOUNCEMENT, hud, ANNOUNCEMENT, "", ANNOUNCEMENT_FONT);
    PinToEdge(announcer.label->gameObject(), BOTTOM_EDGE);
    gameCombatUI.combatControl = &combatControl;
    gameCombatUI.combatSkillBarUI = &BuildSkillBar(hud);
    auto& pause = Button(n::SETTINGS_BUTTON, hud, SETTINGS_BUTTON, PANEL_COLOR, "II");
    pause.onClick.AddListener(combatView, &CombatView::OpenSettings_Click);
    PinToEdge(pause.gameObject(), TOP_EDGE);
    PinToEdge(*VerdictPanel(hud, user).panel, BOTTOM_EDGE);
    hud.AddComponent<MatchScoreUI>();
    auto& impact = hud.AddComponent<RoundImpactUI>();
    impact.combatControl = &combatControl;
    impact.screen = hud.GetComponent<engine::ui::RectTransform>();
    for (engine::ui::Label** number : {&impact.playerDamage, &impact.opponentDamage}) {
        *number = &Label(number == &impact.playerDamage ? "PlayerDamage" : "OpponentDamage", hud, DAMAGE_NUMBER,
            {0.0f, 0.0f}, RoundImpactUI::DAMAGE_TEXT, DAMAGE_FONT);
        (*number)->color = DAMAGE_COLOR;
        (*number)->gameObject().SetActive(false);
    }
    return gameCombatUI;
}

// The result, over everything: the outcome's ribbon, the rounds and the way back.
GameObject& BuildResultPanel(GameObject& canvas, CombatView& combatView, MatchScoreUI& score)
{
    using namespace result_layout;
    GameObject& resultPanel = Backdrop(n::RESULT_PANEL, canvas);
    combatView.victoryIcon = &ResultRibbon(n::VICTORY_ICON, resultPanel, "ui/ribbon_victory", "VICTORY", VICTORY_TEXT_COLOR);
    combatView.defeatIcon = &ResultRibbon(n::DEFEAT_ICON, resultPanel, "ui/ribbon_defeat", "DEFEAT", DEFEAT_TEXT_COLOR);
    PinToEdge(*combatView.victoryIcon, TOP_EDGE);
    PinToEdge(*combatView.defeatIcon, TOP_EDGE);
    score.scoreLabel = &Label("Score", resultPanel, SCORE, MatchScoreUI::ScoreText(0, 0), SCORE_FONT);
    PinToEdge(score.scoreLabel->gameObject(), BOTTOM_EDGE);
    auto& returnButton = Button(n::RETURN_BUTTON, resultPanel, RETURN_BUTTON, BUTTON_COLOR, "MAIN MENU");
    PinToEdge(returnButton.gameObject(), BOTTOM_EDGE);
    returnButton.onClick.AddListener(combatView, &CombatView::ReturnMenu_Click);
    combatView.returnMenuButton = &returnButton.gameObject();
    auto& rematch = resultPanel.AddComponent<RematchUI>();
    auto& rematchButton = Button(n::REMATCH_BUTTON, resultPanel, REMATCH_BUTTON, MOVE_BUTTON_COLOR, "REMATCH");
    rematchButton.onClick.AddListener(rematch, &RematchUI::Rematch_Click);
    PinToEdge(rematchButton.gameObject(), BOTTOM_EDGE);
    rematch.returnButton = &returnButton.gameObject();
    rematch.rematchButton = &rematchButton.gameObject();
    rematchButton.gameObject().SetActive(false); // with the return button
    resultPanel.SetActive(false);
    return resultPanel;
}

// A rewarded match: the backend referees the round engine, the HUD marks a round that waits for
// its answer, the result panel tells the reward, and an outage has its notice.
void BuildRefereedMatch(GameObject& canvas, CombatControl& combatControl, CombatView& combatView)
{
    auto& match = combatControl.gameObject().AddComponent<RefereedMatch>();
    combatControl.roundReferee = &match;

    auto& mark = Label(n::WAIT_MARK, combatView.gameCombatUI->gameObject(), refereed_layout::WAIT_MARK,
        RefereedMatch::WAIT_MARK, refereed_layout::WAIT_MARK_FONT);
    PinToEdge(mark.gameObject(), TOP_EDGE);
    match.waitMark = &mark.gameObject();

    auto& reward = Label(n::REWARD, *combatView.resultView, result_layout::REWARD, "", result_layout::REWARD_FONT);
    reward.color = REWARD_TEXT_COLOR;
    PinToEdge(reward.gameObject(), BOTTOM_EDGE); // with the rounds, under the fighters
    match.rewardLabel = &reward;

    using namespace refereed_layout;
    GameObject& notice = Backdrop(n::INTERRUPTED_NOTICE, canvas);
    Image("Window", notice, WINDOW, WINDOW_COLOR);
    Label("Title", notice, TITLE, TITLE_TEXT, TITLE_FONT);
    Label("Detail", notice, DETAIL, DETAIL_TEXT, DETAIL_FONT).color = DETAIL_TEXT_COLOR;
    Button(n::RETURN_BUTTON, notice, RETURN_BUTTON, BUTTON_COLOR, "MAIN MENU")
        .onClick.AddListener(combatView, &CombatView::ReturnMenu_Click);
    notice.SetActive(false);
    match.interruptedNotice = &notice;
}

} // namespace

void BuildCombatScene(engine::Engine& engine)
{
    const UserManager& user = UserManager::Get();
    const bool lifeSize = user.combatType == CombatType::OUTDOOR;
    const ArenaView& view = lifeSize ? LIFE_SIZE : TABLE_TOP;
    const ArenaGround& ground = lifeSize ? LIFE_SIZE_GROUND : TABLE_TOP_GROUND;

    const ArCamera arCamera = BuildArCamera(engine, view, lifeSize);
    engine.CreateObject("Light").AddComponent<engine::render::DirectionalLight>();
    ar::ArPlaneFinder& finder = BuildPlaneFinder(engine, view, ground, *arCamera.scanCamera);
    CombatControl& combatControl = BuildArena(engine, user, view.surfaceHeight, arCamera.room->tableDistance, ground, finder);

    // The screen flow wakes before the canvas, so the HUD starts only once it is shown.
    auto& combatView = engine.CreateObject(n::COMBAT_VIEW).AddComponent<CombatView>();
    GameObject& canvas = BuildCanvas();
    // The camera's picture keeps the size it has on the reference phone: a taller or a wider
    // window shows more of the place around the fighters, not larger fighters cut off at the sides.
    arCamera.room->GetComponent<engine::render::Camera>()->frame =
        Rect("CameraFrame", canvas, REFERENCE_RESOLUTION, {0.0f, 0.0f}).GetComponent<engine::ui::RectTransform>();
    const CombatSounds sounds = BuildSounds(engine);

    combatView.planeFinder = &finder.gameObject();
    combatView.planeFinderCam = arCamera.scanCamera;
    combatView.combatControl = &combatControl;
    combatView.deployUI = &BuildDeployPanel(canvas, finder, combatView, *sounds.deploy);
    combatView.gameCombatUI = &BuildHud(canvas, user, combatControl, combatView);
    // Over the fight.
    combatView.settingsUI = &SettingsPanel(canvas, combatView);
    combatView.resultView = &BuildResultPanel(canvas, combatView, *combatView.gameCombatUI->GetComponent<MatchScoreUI>());
    if (user.rewardedMatch) BuildRefereedMatch(canvas, combatControl, combatView);
    AddClickSounds(canvas, *sounds.click);
    auto& sway = arCamera.room->gameObject().AddComponent<HandHeldSway>();
    sway.fight = &combatView.gameCombatUI->gameObject();
    sway.pause = combatView.settingsUI;
    auto& impact = *combatView.gameCombatUI->GetComponent<RoundImpactUI>();
    impact.camera = arCamera.room->GetComponent<engine::render::Camera>();
    impact.phone = &sway;
}

void RegisterCombatScene(engine::BuildProfile& profile)
{
    profile.Add(CommonData::SceneSetup::COMBAT_SCENE, BuildCombatScene);
}

} // namespace game
