// The arena's objects and their wiring. The player starts as Zephonar against Grommek, so the
// other two models start hidden, and the computer's side stays hidden until the match starts.
// The models start at the small, table-top scale.
#include "game/scenes/prototype/PrototypeArenaScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/ModelPart.h"
#include "engine/scene/ReferenceMap.h"
#include "engine/scene/Transform.h"
#include "game/prototype/Admin.h"
#include "game/prototype/GrommekAnimController.h"
#include "game/prototype/OpponentSelection.h"
#include "game/prototype/PlayerCharSelect.h"
#include "game/prototype/PlayerSelection.h"
#include "game/prototype/RoundTimer.h"
#include "game/prototype/UIManager.h"
#include "game/prototype/ZephonAnimController.h"
#include "game/scenes/looks/CharacterLooks.h"
#include "game/scenes/prototype/PrototypeWidgets.h"

namespace prototype {
namespace {
using engine::GameObject;
using engine::Vector2;

// The characters' names in sprite and clip names, by character value.
constexpr std::array<const char*, 2> CHARACTER_KEYS{"zephonar", "grommek"};
constexpr engine::Vector3 SMALL_ZEPHON{0.001f, 0.001f, 0.001f};
constexpr engine::Vector3 SMALL_GROMMEK{0.1f, 0.1f, 0.1f};
// The Zephonar models are authored a hundred times finer than the Grommek ones (their scales
// differ by as much), so their figures are built in that unit.
constexpr std::array<float, 2> FIGURE_UNITS{100.0f, 1.0f};
// The fighters stand on the x axis facing each other: the computer's side keeps its turn, the
// player's side is turned a further three quarters when it is placed.
constexpr float PLAYER_MODEL_YAW = 180.0f;
constexpr float COMPUTER_MODEL_YAW = 270.0f;
// The view from the side of the table-top ring, both fighters in the space between the HUD
// and the setup buttons; the framing below widens it for the large scale and the outdoor ring.
constexpr engine::Vector3 CAMERA_POSITION{0.0f, 0.22f, -0.95f};
constexpr float CAMERA_PITCH = 5.5f;
constexpr engine::Color CAMERA_BACKGROUND{0.06f, 0.07f, 0.11f, 1.0f};
constexpr engine::Vector3 GROUND_SIZE{0.7f, 0.0f, 0.4f};
constexpr engine::Color GROUND_COLOR{0.2f, 0.22f, 0.3f, 1.0f};
constexpr engine::Color LINE_COLOR{0.45f, 0.75f, 1.0f, 0.6f};
constexpr int HEALTH_ICONS = 4;
constexpr Vector2 MOVE_BUTTON{220.0f, 220.0f};
constexpr Vector2 WIDE_BUTTON{300.0f, 120.0f};
constexpr Vector2 SMALL_BUTTON{200.0f, 100.0f};
constexpr Vector2 ICON{60.0f, 60.0f};

// Keeps both fighters in view whatever their scale and spacing: the table-top view above is made
// for small fighters 0.26 apart, and the camera and the ring's floor grow with whichever of the
// fighters' size or spacing is the larger.
class ArenaFraming final : public engine::ComponentBase<ArenaFraming> {
public:
    GameObject* player = nullptr;       // the two sides, wherever the driver placed them
    GameObject* computer = nullptr;
    GameObject* sizedModel = nullptr;   // a model the scale toggle resizes, as all four are
    GameObject* ground = nullptr;

    void Update(float) override
    {
        if (!player || !computer || !sizedModel) return;
        const engine::Vector3 a = player->transform().position();
        const engine::Vector3 b = computer->transform().position();
        const float size = sizedModel->transform().localScale().x / SMALL_GROMMEK.x;
        const float spread = std::abs(b.x - a.x) / (2.0f * Admin::INDOOR_OFFSET);
        const float k = std::max({1.0f, size, spread});
        const engine::Vector3 middle{(a.x + b.x) * 0.5f, 0.0f, (a.z + b.z) * 0.5f};
        transform().SetPosition({middle.x + CAMERA_POSITION.x * k, middle.y + CAMERA_POSITION.y * k, middle.z + CAMERA_POSITION.z * k});
        if (ground) {
            ground->transform().SetPosition(middle);
            ground->transform().SetLocalScale({k, 1.0f, k});
        }
    }

    void RemapReferences(const engine::ReferenceMap& map) override
    {
        map.Remap(player);
        map.Remap(computer);
        map.Remap(sizedModel);
        map.Remap(ground);
    }
};

// One sprite per character value: "prototype/<what>_<character>".
std::vector<const engine::Sprite*> PerCharacter(const std::string& what)
{
    std::vector<const engine::Sprite*> sprites;
    for (const char* key : CHARACTER_KEYS) sprites.push_back(widgets::Sprite(what + "_" + key));
    return sprites;
}

const engine::AudioClip* Clip(const std::string& character, const std::string& what)
{
    return engine::Resources::LoadClip("prototype/" + character + "_" + what);
}

engine::AnimatorController FighterStates()
{
    engine::AnimatorController controller;
    controller.parameter = FighterAnimController::ANIMATION_PARAMETER;
    controller.states = {
        {"Idle", ANIM_IDLE, 1.0f, true},
        {"Melee", MOVE_MELEE, 1.0f, false},
        {"Quickshot", MOVE_QUICKSHOT, 1.0f, false},
        {"Ranged", MOVE_RANGED, 1.0f, false},
        {"Hit", ANIM_HIT, 0.6f, false},
        {"KnockedOut", ANIM_KNOCKED_OUT, 1.2f, false},
        {"Victory", ANIM_VICTORY, 1.0f, false},
    };
    return controller;
}

GameObject& Effect(const char* name, GameObject& fighter)
{
    GameObject& vfx = GameObject::Create(name, &fighter);
    vfx.SetActive(false);
    return vfx;
}

// A fighter model with its animator, audio source, figure, effects and clips.
template <class Controller>
Controller& Fighter(GameObject& side, const char* name, int character, engine::Vector3 scale, float yaw, bool shown)
{
    GameObject& model = GameObject::Create(name, &side);
    model.transform().SetLocalScale(scale);
    model.transform().SetLocalEulerAngles({0.0f, yaw, 0.0f});
    model.AddComponent<engine::Animator>().controller = FighterStates();
    model.AddComponent<engine::AudioSource>();
    auto& controller = model.AddComponent<Controller>();
    controller.skill01_VFX = &Effect("Skill01VFX", model);
    controller.skill02_VFX = &Effect("Skill02VFX", model);
    controller.skill03_VFX = &Effect("Skill03VFX", model);
    controller.hit_VFX = &Effect("HitVFX", model);
    const std::string key = CHARACTER_KEYS[static_cast<std::size_t>(character)];
    const game::looks::CharacterLook& look = game::looks::LookOf(character == CHAR_ZEPHONAR ? "ZEPHONAR" : "GROMMEK");
    const float unit = FIGURE_UNITS[static_cast<std::size_t>(character)];
    const float chest = game::looks::ChestHeight(look);
    game::looks::BuildFigure(GameObject::Create("Body", &model), look, unit);
    game::looks::BuildMeleeSlash(*controller.skill01_VFX, {0.0f, chest, 0.5f}, look, unit);
    game::looks::BuildBolts(*controller.skill02_VFX, {0.0f, chest, 0.7f}, look, unit);
    game::looks::BuildOrb(*controller.skill03_VFX, {0.0f, chest, 1.3f}, look, unit);
    game::looks::BuildHitFlash(*controller.hit_VFX, {0.0f, chest, 0.2f}, look, unit);
    controller.skill01_SFX = Clip(key, "melee");
    controller.skill02_SFX = Clip(key, "quickshot");
    controller.skill03_SFX = Clip(key, "ranged");
    controller.win_SFX = Clip(key, "win");
    controller.lose_SFX = Clip(key, "lose");
    model.SetActive(shown);
    return controller;
}

// A picture that lets taps through: only buttons and the banner catch them.
engine::ui::Image& Picture(std::string name, GameObject& parent, Vector2 size, Vector2 pos, const engine::Sprite* sprite)
{
    auto& image = widgets::Image(std::move(name), parent, size, pos, sprite);
    image.raycastTarget = false;
    return image;
}

std::vector<engine::ui::Image*> HealthIcons(GameObject& hud, float direction)
{
    GameObject& row = widgets::Rect("Health", hud, {ICON.x * HEALTH_ICONS, ICON.y}, {0.0f, -150.0f});
    std::vector<engine::ui::Image*> icons;
    for (int i = 0; i < HEALTH_ICONS; ++i)
        icons.push_back(&Picture("Icon" + std::to_string(i), row, ICON, {direction * ICON.x * static_cast<float>(i), 0.0f}, widgets::Sprite("health")));
    return icons;
}
} // namespace

void BuildPrototypeArena(engine::Engine&)
{
    using namespace widgets;

    // The view, its light and the ring's floor.
    GameObject& view = GameObject::Create("ArenaCamera");
    view.transform().SetLocalPosition(CAMERA_POSITION);
    view.transform().SetLocalEulerAngles({CAMERA_PITCH, 0.0f, 0.0f});
    view.AddComponent<engine::render::Camera>().backgroundColor = CAMERA_BACKGROUND;
    auto& framing = view.AddComponent<ArenaFraming>();
    GameObject::Create("ArenaLight").AddComponent<engine::render::DirectionalLight>();

    // The fighters.
    GameObject& arena = GameObject::Create("Arena");
    GameObject& ground = GameObject::Create("Ground", &arena);
    ground.AddComponent<engine::render::ModelPart>(engine::render::ModelPrimitive::Plane, GROUND_SIZE, GROUND_COLOR);
    auto& line = ground.AddComponent<engine::render::ModelPart>(engine::render::ModelPrimitive::Plane,
        engine::Vector3{0.006f, 0.0f, GROUND_SIZE.z}, LINE_COLOR);
    line.emissive = true;
    GameObject& playerSide = GameObject::Create("Player", &arena);
    GameObject& computerSide = GameObject::Create("Computer", &arena);
    auto& zephonPlayer = Fighter<ZephonAnimController>(playerSide, "Zephonar", CHAR_ZEPHONAR, SMALL_ZEPHON, PLAYER_MODEL_YAW, true);
    auto& grommekPlayer = Fighter<GrommekAnimController>(playerSide, "Grommek", CHAR_GROMMEK, SMALL_GROMMEK, PLAYER_MODEL_YAW, false);
    auto& zephonPC = Fighter<ZephonAnimController>(computerSide, "Zephonar", CHAR_ZEPHONAR, SMALL_ZEPHON, COMPUTER_MODEL_YAW, false);
    auto& grommekPC = Fighter<GrommekAnimController>(computerSide, "Grommek", CHAR_GROMMEK, SMALL_GROMMEK, COMPUTER_MODEL_YAW, true);
    computerSide.SetActive(false);
    framing.player = &playerSide;
    framing.computer = &computerSide;
    framing.sizedModel = &grommekPlayer.gameObject();
    framing.ground = &ground;

    GameObject& match = GameObject::Create("Match");
    auto& admin = match.AddComponent<Admin>();
    auto& charSelect = match.AddComponent<PlayerCharSelect>();
    auto& ui = match.AddComponent<UIManager>();

    GameObject& canvas = Canvas("Canvas");

    // Round clock and counter.
    GameObject& clock = Rect("Clock", canvas, {300.0f, 200.0f}, {540.0f, 1780.0f});
    auto& timer = clock.AddComponent<RoundTimer>();
    timer.roundTimer = &Label("Time", clock, {300.0f, 120.0f}, {0.0f, 20.0f}, RoundTimer::WholeNumber(timer.startingTime), 96.0f);
    timer.roundCounter = &Label("Round", clock, {300.0f, 60.0f}, {0.0f, -70.0f}, RoundTimer::WholeNumber(timer.roundCount), 40.0f);

    // The player's side: portrait, name plate, health and the three moves.
    GameObject& playerHud = Rect("PlayerHud", canvas, {500.0f, 400.0f}, {270.0f, 1500.0f});
    auto& playerSelection = playerHud.AddComponent<PlayerSelection>();
    playerSelection.playerCharSelect = &charSelect;
    playerSelection.portraitImage = &Picture("Portrait", playerHud, {200.0f, 200.0f}, {-120.0f, 50.0f}, nullptr);
    playerSelection.portraitLabel = &Picture("NamePlate", playerHud, {240.0f, 60.0f}, {120.0f, 50.0f}, nullptr);
    playerSelection.health = HealthIcons(playerHud, 1.0f);
    playerSelection.meleeButton = &Button("MeleeButton", playerHud, MOVE_BUTTON, {-20.0f, -1250.0f}, nullptr);
    playerSelection.quickshotButton = &Button("QuickshotButton", playerHud, MOVE_BUTTON, {270.0f, -1250.0f}, nullptr);
    playerSelection.rangedButton = &Button("RangedButton", playerHud, MOVE_BUTTON, {560.0f, -1250.0f}, nullptr);
    playerSelection.portraitSprites = PerCharacter("portrait");
    playerSelection.portraitLabelSprites = PerCharacter("nameplate");
    playerSelection.meleeSprites = PerCharacter("melee");
    playerSelection.quickshotSprites = PerCharacter("quickshot");
    playerSelection.rangedSprites = PerCharacter("ranged");
    playerSelection.meleeButton->onClick.AddListener(playerSelection, &PlayerSelection::MeleeSelect);
    playerSelection.quickshotButton->onClick.AddListener(playerSelection, &PlayerSelection::QuickshotSelect);
    playerSelection.rangedButton->onClick.AddListener(playerSelection, &PlayerSelection::RangedSelect);

    // The computer's side, mirrored.
    GameObject& computerHud = Rect("ComputerHud", canvas, {500.0f, 400.0f}, {810.0f, 1500.0f});
    auto& opponentSelection = computerHud.AddComponent<OpponentSelection>();
    opponentSelection.playerCharSelect = &charSelect;
    opponentSelection.portraitImage = &Picture("Portrait", computerHud, {200.0f, 200.0f}, {120.0f, 50.0f}, nullptr);
    opponentSelection.portraitLabel = &Picture("NamePlate", computerHud, {240.0f, 60.0f}, {-120.0f, 50.0f}, nullptr);
    opponentSelection.health = HealthIcons(computerHud, -1.0f);
    opponentSelection.portraitSprites = PerCharacter("portrait");
    opponentSelection.portraitLabelSprites = PerCharacter("nameplate");

    // Arena choice, character swap and start.
    // Under the ring's front edge, so that it stays clear of the fighters through the match.
    GameObject& setup = Rect("Setup", canvas, {1080.0f, 300.0f}, {540.0f, 530.0f});
    Button("IndoorButton", setup, WIDE_BUTTON, {-360.0f, 60.0f}, Sprite("button"), "INDOOR").onClick.AddListener(admin, &Admin::SetIndoor);
    Button("OutdoorButton", setup, WIDE_BUTTON, {0.0f, 60.0f}, Sprite("button"), "OUTDOOR").onClick.AddListener(admin, &Admin::SetOutdoor);
    Button("StartButton", setup, WIDE_BUTTON, {360.0f, 60.0f}, Sprite("button"), "START").onClick.AddListener(admin, &Admin::StartGame);
    Button("ArrowButton", setup, {120.0f, 120.0f}, {-360.0f, -90.0f}, Sprite("arrow_right")).onClick.AddListener(charSelect, &PlayerCharSelect::Arrow);
    charSelect.imageCharName = &Picture("CharName", setup, {400.0f, 100.0f}, {0.0f, -90.0f}, nullptr);
    charSelect.charSpirteNameList = PerCharacter("charname");
    charSelect.imageCharName->sprite = charSelect.charSpirteNameList[static_cast<std::size_t>(charSelect.playerChar)];

    // The sides' pictures are set when they start; until that first frame they show the starting
    // characters' rather than blank squares.
    const auto starting = [](const std::vector<const engine::Sprite*>& sprites, int character) {
        return sprites[static_cast<std::size_t>(character)];
    };
    playerSelection.portraitImage->sprite = starting(playerSelection.portraitSprites, charSelect.playerChar);
    playerSelection.portraitLabel->sprite = starting(playerSelection.portraitLabelSprites, charSelect.playerChar);
    playerSelection.meleeButton->GetComponent<engine::ui::Image>()->sprite = starting(playerSelection.meleeSprites, charSelect.playerChar);
    playerSelection.quickshotButton->GetComponent<engine::ui::Image>()->sprite = starting(playerSelection.quickshotSprites, charSelect.playerChar);
    playerSelection.rangedButton->GetComponent<engine::ui::Image>()->sprite = starting(playerSelection.rangedSprites, charSelect.playerChar);
    opponentSelection.portraitImage->sprite = starting(opponentSelection.portraitSprites, charSelect.computerChar);
    opponentSelection.portraitLabel->sprite = starting(opponentSelection.portraitLabelSprites, charSelect.computerChar);

    // Scale toggle and the way back.
    GameObject& scale = Rect("Scale", canvas, {410.0f, 100.0f}, {865.0f, 1200.0f});
    Button("LargeButton", scale, SMALL_BUTTON, {-105.0f, 0.0f}, Sprite("button"), "LARGE").onClick.AddListener(ui, &UIManager::LargeScale);
    Button("SmallButton", scale, SMALL_BUTTON, {105.0f, 0.0f}, Sprite("button"), "SMALL").onClick.AddListener(ui, &UIManager::SmallScale);
    Button("TitleButton", canvas, SMALL_BUTTON, {150.0f, 1200.0f}, Sprite("button"), "TITLE").onClick.AddListener(ui, &UIManager::ReLoadTitleScreen);

    // The end banner, last so that it lies on top.
    auto& banner = Image("Banner", canvas, {1080.0f, 300.0f}, {540.0f, 900.0f}, Sprite("banner"));
    auto& bannerText = Label("Text", banner.gameObject(), {1000.0f, 240.0f}, {0.0f, 0.0f}, "", 120.0f);
    banner.gameObject().SetActive(false);

    admin.timerObj = &timer;
    admin.playerObj1 = &playerSelection;
    admin.playerObj2 = &opponentSelection;
    admin.playerChar = &charSelect;
    admin.gameOver = &bannerText;
    admin.gameOverObj = &banner.gameObject();
    admin.player = &playerSide;
    admin.computer = &computerSide;
    admin.zephonPlayer = &zephonPlayer;
    admin.grommekPlayer = &grommekPlayer;
    admin.zephonPC = &zephonPC;
    admin.grommekPC = &grommekPC;

    charSelect.playerZephonar = &zephonPlayer.gameObject();
    charSelect.playerAlienGrommek = &grommekPlayer.gameObject();
    charSelect.computerZephonar = &zephonPC.gameObject();
    charSelect.computerAlienGrommek = &grommekPC.gameObject();
    ui.playerZephonar = charSelect.playerZephonar;
    ui.playerAlienGrommek = charSelect.playerAlienGrommek;
    ui.computerZephonar = charSelect.computerZephonar;
    ui.computerAlienGrommek = charSelect.computerAlienGrommek;
}

} // namespace prototype
