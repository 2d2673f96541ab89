// The combat scene's configuration: world (AR camera, plane finder, arena, round engine) and the
// canvas of the deploy panel, HUD, settings and result screens, wired to the combat view.
#include "game/scenes/combat/CombatScene.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "ar/ArAnchor.h"
#include "ar/ArPlaneFinder.h"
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
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/CombatControl.h"
#include "game/common/CommonData.h"
#include "game/components/ui/combat/CharacterInfoUI.h"
#include "game/components/ui/combat/CombatSkillBarUI.h"
#include "game/data/Character_SO.h"
#include "game/managers/ContentManager.h"
#include "game/managers/UserManager.h"
#include "game/scenes/combat/PlaneFinderPrompt.h"
#include "game/scenes/looks/CharacterLooks.h"
#include "game/views/combat/CombatView.h"
#include "game/views/combat/GameCombatUI.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using CommonData::CombatType;

namespace {

constexpr Vector2 REFERENCE_RESOLUTION{1080.0f, 1920.0f};
constexpr float HALF_TURN = 180.0f;
constexpr float DEGREES = 3.14159265f / 180.0f; // radians in a degree

// Where the phone is held and where it looks for each arena: over the table top for the
// table-top arena, standing on the floor for the life-size one.
struct ArenaView {
    Vector3 cameraPosition;
    float cameraPitch = 0.0f;   // degrees down
    float aimBelow = 0.0f;      // degrees the finder aims below the view's centre
    float aimAside = 0.0f;      // how far left of the view the finder stands, aiming at the same spot
    float surfaceHeight = 0.0f; // world y of the plane to find
    Vector2 planeSize;          // of the found plane the host draws
};

constexpr ArenaView TABLE_TOP{{0.0f, 0.54f, 0.33f}, 38.0f, 6.0f, 0.0f, 0.0f, {0.6f, 0.6f}};
constexpr ArenaView LIFE_SIZE{{0.0f, 1.7f, -5.0f}, 19.0f, 4.0f, 1.4f, -0.75f, {7.6f, 7.6f}};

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
constexpr float CAMERA_FIELD_OF_VIEW = 60.0f;
constexpr float CAMERA_NEAR_CLIP = 0.02f;

// Colours of the screens.
constexpr Color PANEL_COLOR{0.07f, 0.08f, 0.12f, 0.85f};
constexpr Color BACKDROP_COLOR{0.0f, 0.0f, 0.0f, 0.6f};
constexpr Color BUTTON_COLOR{0.16f, 0.45f, 0.85f, 1.0f};
constexpr Color MOVE_BUTTON_COLOR{0.22f, 0.24f, 0.32f, 1.0f};
constexpr Color PIP_COLOR{0.2f, 0.85f, 0.35f, 1.0f};
constexpr Color PORTRAIT_FRAME_COLOR{0.12f, 0.13f, 0.18f, 0.9f};
constexpr Color VICTORY_COLOR{0.95f, 0.75f, 0.2f, 1.0f};
constexpr Color DEFEAT_COLOR{0.8f, 0.2f, 0.2f, 1.0f};
constexpr Color TEXT_COLOR{1.0f, 1.0f, 1.0f, 1.0f};

GameObject& Rect(std::string name, GameObject& parent, Vector2 size, Vector2 position)
{
    GameObject& object = GameObject::Create(std::move(name), &parent);
    object.AddComponent<engine::ui::RectTransform>(size);
    object.transform().SetLocalPosition({position.x, position.y, 0.0f});
    return object;
}

engine::ui::Image& Image(std::string name, GameObject& parent, Vector2 size, Vector2 position, Color color)
{
    auto& image = Rect(std::move(name), parent, size, position).AddComponent<engine::ui::Image>();
    image.color = color;
    return image;
}

engine::ui::Label& Label(std::string name, GameObject& parent, Vector2 size, Vector2 position, std::string text,
    float fontSize)
{
    auto& label = Rect(std::move(name), parent, size, position).AddComponent<engine::ui::Label>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = TEXT_COLOR;
    label.alignment = engine::ui::TextAlignment::Center;
    label.raycastTarget = false;
    return label;
}

engine::ui::Button& Button(std::string name, GameObject& parent, Vector2 size, Vector2 position, Color color,
    std::string text)
{
    auto& image = Image(std::move(name), parent, size, position, color);
    auto& button = image.gameObject().AddComponent<engine::ui::Button>();
    button.targetGraphic = &image;
    Label("Text", image.gameObject(), size, {0.0f, 0.0f}, std::move(text), size.y * 0.3f);
    return button;
}

// A full-screen layer that shields what lies beneath it from taps.
GameObject& Backdrop(std::string name, GameObject& canvas)
{
    return Image(std::move(name), canvas, REFERENCE_RESOLUTION, {0.0f, 0.0f}, BACKDROP_COLOR).gameObject();
}

float ScanTime()
{
    const std::string text = engine::Application::Setting(combat_scene::SCAN_TIME_SETTING);
    if (text.empty()) return ar::ArPlaneFinder::DEFAULT_SCAN_TIME;
    float seconds = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc{} || end != text.data() + text.size() || !(seconds >= 0.0f)) {
        engine::Debug::LogError(fmt::format("CombatScene: the setting {0} is not a number of seconds: '{1}'",
            combat_scene::SCAN_TIME_SETTING, text));
        return ar::ArPlaneFinder::DEFAULT_SCAN_TIME;
    }
    return seconds;
}

// One fighter's panel: portrait and a pip per hit point. `mirrored` puts the portrait on the
// screen's edge side for the panel on the right.
CharacterInfoUI& FighterPanel(std::string name, GameObject& hud, Vector2 position, bool mirrored)
{
    GameObject& panel = Image(std::move(name), hud, {500.0f, 200.0f}, position, PORTRAIT_FRAME_COLOR).gameObject();
    auto& info = panel.AddComponent<CharacterInfoUI>();
    const float side = mirrored ? -1.0f : 1.0f;
    info.charPortrait = &Image("Portrait", panel, {170.0f, 170.0f}, {-160.0f * side, 0.0f}, TEXT_COLOR);
    GameObject& bar = Rect("HpBar", panel, {300.0f, 60.0f}, {80.0f * side, -40.0f});
    constexpr float PIP_STEP = 70.0f;
    for (int i = 0; i < CommonData::CombatDataSetup::TOTAL_HP; ++i) {
        // The first pip stands nearest the portrait.
        const float x = (-105.0f + PIP_STEP * static_cast<float>(i)) * side;
        auto& pip = Image(fmt::format("Pip{0}", i), bar, {60.0f, 50.0f}, {x, 0.0f}, PIP_COLOR);
        info.hpBar.push_back(&pip.gameObject().AddComponent<engine::ui::CanvasGroup>());
    }
    return info;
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
    const auto found = ContentManager::Get().characterList.find(charID);
    if (found == ContentManager::Get().characterList.end() || !found->second) return;
    const Character_SO& character = *found->second;
    const float scale = type == CombatType::INDOOR ? character.indoorScale : character.outdoorScale;
    const float bulk = looks::LookOf(charID).bulk;
    const Vector3 size{SHADOW_WIDTH * bulk * scale, 0.0f, SHADOW_DEPTH * bulk * scale};
    GameObject& shadow = GameObject::Create("Shadow", &container);
    FlatPart(shadow, ModelPrimitive::Disc, size * SHADOW_HALO, SHADOW_HALO_COLOR, 4.0f * ground.layerStep);
    FlatPart(shadow, ModelPrimitive::Disc, size, SHADOW_COLOR, 5.0f * ground.layerStep);
}

} // namespace

void BuildCombatScene(engine::Engine& engine)
{
    const UserManager& user = UserManager::Get();
    const bool lifeSize = user.combatType == CombatType::OUTDOOR;
    const ArenaView& view = lifeSize ? LIFE_SIZE : TABLE_TOP;
    const ArenaGround& ground = lifeSize ? LIFE_SIZE_GROUND : TABLE_TOP_GROUND;

    // The phone's camera over a simulated place: a room with a table for the table-top arena,
    // a meadow for the life-size one; the finder aims with the scan camera inside it.
    GameObject& arCamera = engine.CreateObject(std::string(combat_scene::AR_CAMERA));
    arCamera.transform().SetLocalPosition(view.cameraPosition);
    arCamera.transform().SetLocalEulerAngles({view.cameraPitch, 0.0f, 0.0f});
    auto& camera = arCamera.AddComponent<engine::render::Camera>();
    camera.fieldOfView = CAMERA_FIELD_OF_VIEW;
    camera.nearClipPlane = CAMERA_NEAR_CLIP;
    auto& room = arCamera.AddComponent<engine::render::SimulatedCameraView>();
    room.kind = lifeSize ? engine::render::SimulatedPlace::Outdoors : engine::render::SimulatedPlace::RoomWithTable;
    room.tableTopHeight = TABLE_TOP.surfaceHeight;
    room.floorHeight = LIFE_SIZE.surfaceHeight;
    GameObject& scanCamera = engine.CreateObject("PlaneFinderCamera", &arCamera);
    // The finder's ray meets the view's centre line on the surface, so the arena lies in the
    // middle; standing it aside turns the fighters' line across the view, so that the near
    // fighter does not hide the far one.
    const float aimPitch = view.cameraPitch + view.aimBelow;
    const float reach = (view.cameraPosition.y - view.surfaceHeight) / std::tan(aimPitch * DEGREES);
    scanCamera.transform().SetLocalPosition({-view.aimAside, 0.0f, 0.0f});
    scanCamera.transform().SetLocalEulerAngles({view.aimBelow, std::atan2(view.aimAside, reach) / DEGREES, 0.0f});
    engine.CreateObject("Light").AddComponent<engine::render::DirectionalLight>();

    GameObject& finderObject = engine.CreateObject(std::string(combat_scene::PLANE_FINDER));
    auto& finder = finderObject.AddComponent<ar::ArPlaneFinder>();
    finder.camera = &scanCamera.transform();
    finder.scanTime = ScanTime();
    finder.surfaceHeight = view.surfaceHeight;
    auto& planeVisual = finderObject.AddComponent<engine::render::PlaneFinderVisual>();
    planeVisual.planeSize = view.planeSize;
    planeVisual.footprint = {ground.matDiameter, ground.matDiameter};

    // The arena: the player's side on its +z, which the anchor turns towards the camera; both
    // fighters face their container's +z, so the player's container turns to face the opponent.
    GameObject& arena = engine.CreateObject(std::string(combat_scene::ARENA));
    arena.transform().SetLocalPosition({0.0f, view.surfaceHeight, room.tableDistance});
    arena.transform().SetLocalEulerAngles({0.0f, HALF_TURN, 0.0f});
    arena.AddComponent<ar::ArAnchor>().planeFinder = &finder;
    GameObject& playerContainer = engine.CreateObject("PlayerContainer", &arena);
    playerContainer.transform().SetLocalEulerAngles({0.0f, HALF_TURN, 0.0f});
    GameObject& opponentContainer = engine.CreateObject("OpponentContainer", &arena);
    BuildMat(arena, ground);
    BuildShadow(playerContainer, user.playerCharID, user.combatType, ground);
    BuildShadow(opponentContainer, user.opponentCharID, user.combatType, ground);

    auto& combatControl = engine.CreateObject(std::string(combat_scene::COMBAT_CONTROL)).AddComponent<CombatControl>();
    combatControl.playerContainer = &playerContainer.transform();
    combatControl.opponentContainer = &opponentContainer.transform();

    // The screen flow wakes before the canvas, so the HUD starts only once it is shown.
    auto& combatView = engine.CreateObject(std::string(combat_scene::COMBAT_VIEW)).AddComponent<CombatView>();

    // The canvas, laid out for a portrait phone around its centre.
    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<engine::ui::RectTransform>(REFERENCE_RESOLUTION);
    canvas.AddComponent<engine::ui::Canvas>();
    auto& scaler = canvas.AddComponent<engine::ui::CanvasScaler>();
    scaler.referenceResolution = REFERENCE_RESOLUTION;
    scaler.screenMatchMode = engine::ui::ScreenMatchMode::Expand;
    canvas.AddComponent<engine::ui::GraphicRaycaster>();

    // Deploy panel.
    GameObject& deployPanel = Image("DeployPanel", canvas, {1000.0f, 440.0f}, {0.0f, -700.0f}, PANEL_COLOR).gameObject();
    auto& prompt = deployPanel.AddComponent<PlaneFinderPrompt>();
    prompt.planeFinder = &finder;
    prompt.label = &Label("Prompt", deployPanel, {940.0f, 120.0f}, {0.0f, 120.0f}, PlaneFinderPrompt::SCANNING_TEXT, 44.0f);
    prompt.deployButton = &Button("DeployButton", deployPanel, {600.0f, 180.0f}, {0.0f, -80.0f}, BUTTON_COLOR, "DEPLOY");
    prompt.deployButton->onClick.AddListener(combatView, &CombatView::DeployButton_Click);
    prompt.deployButton->interactable = false; // until the scan finds a surface
    prompt.visual = &planeVisual;

    // HUD.
    GameObject& hud = Rect("HUD", canvas, REFERENCE_RESOLUTION, {0.0f, 0.0f});
    auto& gameCombatUI = hud.AddComponent<GameCombatUI>();
    gameCombatUI.playerCharacterInfoUI = &FighterPanel("PlayerInfo", hud, {-270.0f, 820.0f}, false);
    gameCombatUI.opponentCharacterInfoUI = &FighterPanel("OpponentInfo", hud, {270.0f, 820.0f}, true);
    gameCombatUI.roundCounter = &Label("RoundCounter", hud, {260.0f, 170.0f}, {0.0f, 620.0f}, "", 120.0f);
    gameCombatUI.combatControl = &combatControl;
    GameObject& skillBar = Rect("SkillBar", hud, {1000.0f, 260.0f}, {0.0f, -760.0f});
    auto& skillBarUI = skillBar.AddComponent<CombatSkillBarUI>();
    skillBarUI.meleeImage = &Button("MeleeButton", skillBar, {300.0f, 240.0f}, {-330.0f, 0.0f}, MOVE_BUTTON_COLOR, "MELEE");
    skillBarUI.rangedImage = &Button("RangedButton", skillBar, {300.0f, 240.0f}, {0.0f, 0.0f}, MOVE_BUTTON_COLOR, "RANGED");
    skillBarUI.specialImage =
        &Button("SpecialButton", skillBar, {300.0f, 240.0f}, {330.0f, 0.0f}, MOVE_BUTTON_COLOR, "SPECIAL");
    skillBarUI.meleeImage->onClick.AddListener(skillBarUI, &CombatSkillBarUI::SelectMelee_Click);
    skillBarUI.rangedImage->onClick.AddListener(skillBarUI, &CombatSkillBarUI::SelectRanged_Click);
    skillBarUI.specialImage->onClick.AddListener(skillBarUI, &CombatSkillBarUI::SelectSpecial_Click);
    gameCombatUI.combatSkillBarUI = &skillBarUI;
    auto& settingsButton = Button("SettingsButton", hud, {130.0f, 130.0f}, {460.0f, 620.0f}, PANEL_COLOR, "II");
    settingsButton.onClick.AddListener(combatView, &CombatView::OpenSettings_Click);

    // Settings panel, over the fight.
    GameObject& settingsPanel = Backdrop("SettingsPanel", canvas);
    Image("Window", settingsPanel, {800.0f, 620.0f}, {0.0f, 0.0f}, PANEL_COLOR);
    Label("Title", settingsPanel, {700.0f, 140.0f}, {0.0f, 160.0f}, "PAUSED", 80.0f);
    Button("CloseButton", settingsPanel, {420.0f, 160.0f}, {0.0f, -140.0f}, BUTTON_COLOR, "RESUME")
        .onClick.AddListener(combatView, &CombatView::CloseSettings_Click);
    settingsPanel.SetActive(false);

    // Result panel, over everything.
    GameObject& resultPanel = Backdrop("ResultPanel", canvas);
    GameObject& victory = Image("VictoryIcon", resultPanel, {720.0f, 320.0f}, {0.0f, 260.0f}, VICTORY_COLOR).gameObject();
    Label("Text", victory, {720.0f, 320.0f}, {0.0f, 0.0f}, "VICTORY", 110.0f);
    GameObject& defeat = Image("DefeatIcon", resultPanel, {720.0f, 320.0f}, {0.0f, 260.0f}, DEFEAT_COLOR).gameObject();
    Label("Text", defeat, {720.0f, 320.0f}, {0.0f, 0.0f}, "DEFEAT", 110.0f);
    auto& returnButton = Button("ReturnButton", resultPanel, {560.0f, 170.0f}, {0.0f, -300.0f}, BUTTON_COLOR, "MAIN MENU");
    returnButton.onClick.AddListener(combatView, &CombatView::ReturnMenu_Click);
    resultPanel.SetActive(false);

    combatView.planeFinder = &finderObject;
    combatView.planeFinderCam = &scanCamera;
    combatView.combatControl = &combatControl;
    combatView.deployUI = &deployPanel;
    combatView.gameCombatUI = &gameCombatUI;
    combatView.settingsUI = &settingsPanel;
    combatView.resultView = &resultPanel;
    combatView.victoryIcon = &victory;
    combatView.defeatIcon = &defeat;
    combatView.returnMenuButton = &returnButton.gameObject();
}

void RegisterCombatScene(engine::BuildProfile& profile)
{
    profile.Add(CommonData::SceneSetup::COMBAT_SCENE, BuildCombatScene);
}

} // namespace game
