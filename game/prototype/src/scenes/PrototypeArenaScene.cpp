// The arena's objects and their wiring. The player starts as Zephonar against Grommek, so the
// other two models start hidden, and the computer's side stays hidden until the match starts.
// The models start at the small, table-top scale.
#include "prototype/scenes/PrototypeArenaScene.h"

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
#include "engine/ui/RectTransform.h"
#include "prototype/Admin.h"
#include "prototype/GrommekAnimController.h"
#include "prototype/OpponentSelection.h"
#include "prototype/PlayerCharSelect.h"
#include "prototype/PlayerSelection.h"
#include "prototype/RoundTimer.h"
#include "prototype/UIManager.h"
#include "prototype/ZephonAnimController.h"
#include "looks/CharacterLooks.h"
#include "scenes/BannerLook.h"
#include "scenes/MatchPhaseLayout.h"
#include "scenes/PrototypeWidgets.h"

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
// How much of the fighters' size the camera makes up for: at one half, large fighters (twenty
// times the small ones) look twice as tall as small ones in the same ring.
constexpr float SIZE_FRAMING = 0.5f;
// Room the camera leaves, against the fighters' size, for a fighter knocked out on its back.
// (Outdoors and large, the spacing alone framed the fighters standing, not one lying down.)
constexpr float FALL_FRAMING = 0.45f;
// How far back from its side's spot a figure stands, in its own lengths (a hero stands 1.8
// tall), so that two fighters of any size never stand inside each other.
constexpr float STAND_BACK = 0.6f;
// From this spacing (against the table top's) on, the ring stands outdoors.
constexpr float OUTDOOR_SPREAD = 2.0f;
constexpr engine::Color SKY_COLOR{0.55f, 0.75f, 0.95f, 1.0f};
constexpr engine::Color OUTDOOR_RING_COLOR{0.62f, 0.5f, 0.32f, 1.0f}; // trodden earth
constexpr engine::Vector3 TABLE_SIZE{1.0f, 0.0f, 0.7f};
constexpr float TABLE_LEG = 0.7f;
constexpr float TABLE_LEG_WIDTH = 0.05f;
constexpr float TABLE_APRON = 0.06f;
constexpr float UPRIGHT_TILT = -90.0f; // turns a plane from lying flat to facing the camera
constexpr float MEADOW_SIZE = 400.0f;
constexpr int MEADOW_TILES = 16;
constexpr engine::Color MEADOW_COLOR{0.36f, 0.6f, 0.28f, 1.0f};
constexpr float TREE_HEIGHT = 4.0f;
constexpr std::array<engine::Vector3, 8> TREES{{
    {-12.0f, 0.0f, 14.0f}, {-7.0f, 0.0f, 22.0f}, {9.0f, 0.0f, 16.0f}, {15.0f, 0.0f, 25.0f},
    {-18.0f, 0.0f, 30.0f}, {3.0f, 0.0f, 34.0f}, {21.0f, 0.0f, 9.0f}, {-22.0f, 0.0f, 8.0f},
}};
constexpr engine::Color LINE_COLOR{0.45f, 0.75f, 1.0f, 0.6f};
constexpr int HEALTH_ICONS = 4;
constexpr const char* ROUND_CAPTION = "ROUND";
constexpr float LINE_WIDTH = 0.006f; // of the line between the two sides
// How far in front of a fighter, in its figure's unit, each move's effect and the hit flash
// appear at chest height.
constexpr float MELEE_REACH = 0.5f;
constexpr float QUICKSHOT_REACH = 0.7f;
constexpr float RANGED_REACH = 1.3f;
constexpr float HIT_REACH = 0.2f;

using widgets::Place;

namespace clock_layout {
constexpr Place CLOCK{{300.0f, 200.0f}, {540.0f, 1780.0f}};
constexpr Place TIME{{300.0f, 120.0f}, {0.0f, 20.0f}};
constexpr float TIME_FONT = 96.0f;
constexpr Place ROUND_ROW{{300.0f, 60.0f}, {0.0f, -70.0f}};
constexpr Place CAPTION{{200.0f, 60.0f}, {-65.0f, 0.0f}};
constexpr Place ROUND{{100.0f, 60.0f}, {100.0f, 0.0f}};
constexpr float ROUND_FONT = 40.0f;
} // namespace clock_layout

// The player's side on the left; the computer's mirrors it on the right.
namespace hud_layout {
constexpr Place PLAYER_HUD{{500.0f, 400.0f}, {270.0f, 1500.0f}};
constexpr Place COMPUTER_HUD{{500.0f, 400.0f}, {810.0f, 1500.0f}};
constexpr Place PORTRAIT{{200.0f, 200.0f}, {-120.0f, 50.0f}};
constexpr Place NAME_PLATE{{240.0f, 60.0f}, {120.0f, 50.0f}};
constexpr Vector2 ICON{60.0f, 60.0f};
constexpr float HEALTH_Y = -150.0f;
// The moves, along the bottom of the screen.
constexpr Vector2 MOVE_BUTTON{220.0f, 220.0f};
constexpr float MOVES_Y = -1250.0f;
constexpr float MELEE_X = -20.0f;
constexpr float QUICKSHOT_X = 270.0f;
constexpr float RANGED_X = 560.0f;
} // namespace hud_layout

// Under the ring's front edge, so that it stays clear of the fighters through the match.
namespace setup_layout {
constexpr Place SETUP{{1080.0f, 300.0f}, {540.0f, 530.0f}};
constexpr Vector2 WIDE_BUTTON{300.0f, 120.0f};
constexpr Vector2 INDOOR{-360.0f, 60.0f};
constexpr Vector2 OUTDOOR{0.0f, 60.0f};
constexpr Vector2 START{360.0f, 60.0f};
constexpr Place ARROW{{120.0f, 120.0f}, {-360.0f, -90.0f}};
constexpr Place CHAR_NAME{{400.0f, 100.0f}, {0.0f, -90.0f}};
} // namespace setup_layout

namespace scale_layout {
constexpr Place SCALE{{410.0f, 100.0f}, {865.0f, 1200.0f}};
constexpr Vector2 SMALL_BUTTON{200.0f, 100.0f};
constexpr Vector2 LARGE{-105.0f, 0.0f};
constexpr Vector2 SMALL{105.0f, 0.0f};
constexpr Vector2 TITLE{150.0f, 1200.0f}; // the way back, on the canvas
} // namespace scale_layout

namespace banner_layout {
constexpr Place BANNER{{1080.0f, 340.0f}, {540.0f, 900.0f}};
constexpr Place TEXT{{1000.0f, 240.0f}, {0.0f, -10.0f}};
constexpr float TEXT_FONT = 120.0f;
} // namespace banner_layout

// Stands a fighter model a little back from its side's spot, away from the other side, by its
// own size: the sides stand 0.26 apart whatever the scale, so large fighters on the table top
// would otherwise stand inside each other. Follows the scale toggle and the arena buttons.
class StandApart final : public engine::ComponentBase<StandApart> {
public:
    GameObject* other = nullptr; // the other side
    float unit = 1.0f;           // the figure's own unit, as it was built

    void Update(float) override
    {
        const engine::Transform* side = transform().parent();
        if (!side || !other) return;
        const engine::Vector3 here = side->position();
        engine::Vector3 away = here - other->transform().position();
        away.y = 0.0f;
        const float length = std::sqrt(away.x * away.x + away.z * away.z);
        if (length <= 0.0f) return;
        const float back = STAND_BACK * unit * transform().localScale().x;
        transform().SetPosition(here + away * (back / length));
    }

    void RemapReferences(const engine::ReferenceMap& map) override { map.Remap(other); }
};

// Keeps both fighters in view whatever their scale and spacing, and dresses the ring for its
// arena: the table-top view above is made for small fighters 0.26 apart. The camera pulls back
// with the fighters' spacing, and only partly with their size, so that the large scale shows
// larger fighters; the ring grows with the spacing alone. Far apart, the ring stands outdoors.
class ArenaFraming final : public engine::ComponentBase<ArenaFraming> {
public:
    GameObject* player = nullptr;       // the two sides, wherever the driver placed them
    GameObject* computer = nullptr;
    GameObject* sizedModel = nullptr;   // a model the scale toggle resizes, as all four are
    GameObject* ground = nullptr;
    GameObject* indoorScenery = nullptr;
    GameObject* outdoorScenery = nullptr;
    engine::render::Camera* camera = nullptr;
    engine::render::ModelPart* groundPart = nullptr;
    const engine::ui::RectTransform* canvas = nullptr; // the screen's shape

    void Update(float) override
    {
        if (!player || !computer || !sizedModel) return;
        const engine::Vector3 a = player->transform().position();
        const engine::Vector3 b = computer->transform().position();
        const float size = sizedModel->transform().localScale().x / SMALL_GROMMEK.x;
        const float spread = std::max(1.0f, std::abs(b.x - a.x) / (2.0f * Admin::INDOOR_OFFSET));
        float k = std::max({spread, size * SIZE_FRAMING}) + size * FALL_FRAMING;
        // A screen narrower for its height than the reference phone shows less across (the view
        // spans the screen's height): stand back to match.
        if (canvas && canvas->size().x > 0.0f && canvas->size().y > 0.0f) {
            const engine::Vector2 reference = widgets::REFERENCE_RESOLUTION;
            k *= std::max(1.0f, (canvas->size().y / canvas->size().x) / (reference.y / reference.x));
        }
        const engine::Vector3 middle{(a.x + b.x) * 0.5f, 0.0f, (a.z + b.z) * 0.5f};
        transform().SetPosition({middle.x + CAMERA_POSITION.x * k, middle.y + CAMERA_POSITION.y * k, middle.z + CAMERA_POSITION.z * k});
        if (ground) {
            ground->transform().SetPosition(middle);
            ground->transform().SetLocalScale({spread, 1.0f, spread});
        }
        const bool outdoors = spread >= OUTDOOR_SPREAD;
        if (indoorScenery && indoorScenery->activeSelf() == outdoors) indoorScenery->SetActive(!outdoors);
        if (outdoorScenery && outdoorScenery->activeSelf() != outdoors) outdoorScenery->SetActive(outdoors);
        if (camera) camera->backgroundColor = outdoors ? SKY_COLOR : CAMERA_BACKGROUND;
        if (groundPart) groundPart->color = outdoors ? OUTDOOR_RING_COLOR : GROUND_COLOR;
    }

    void RemapReferences(const engine::ReferenceMap& map) override
    {
        map.Remap(player);
        map.Remap(computer);
        map.Remap(sizedModel);
        map.Remap(ground);
        map.Remap(indoorScenery);
        map.Remap(outdoorScenery);
        map.Remap(camera);
        map.Remap(groundPart);
        map.Remap(canvas);
    }
};

// A prop of the scenery: a shape, its centre and size, in world units. An upright plane stands
// facing the camera (its size.z is then its height).
struct Prop {
    engine::render::ModelPrimitive shape;
    engine::Vector3 centre;
    engine::Vector3 size;
    engine::Color color;
    bool upright = false;
};

// The scenery's colours and the distant hills.
namespace scenery_look {
using engine::render::ModelPrimitive;
constexpr engine::Color TABLE_WOOD{0.55f, 0.38f, 0.24f, 1.0f};
constexpr engine::Color APRON_WOOD{0.45f, 0.3f, 0.19f, 1.0f};
constexpr engine::Color LEG_WOOD{0.38f, 0.25f, 0.15f, 1.0f};
constexpr engine::Color TRUNK{0.4f, 0.27f, 0.16f, 1.0f};
constexpr engine::Color LEAVES{0.18f, 0.42f, 0.2f, 1.0f};
// Standing on the meadow, well beyond the trees.
const std::array<Prop, 3> HILLS{{
    {ModelPrimitive::Cone, {-70.0f, 14.0f, 170.0f}, {150.0f, 28.0f, 60.0f}, {0.5f, 0.64f, 0.5f, 1.0f}},
    {ModelPrimitive::Cone, {60.0f, 18.0f, 190.0f}, {170.0f, 36.0f, 60.0f}, {0.55f, 0.66f, 0.6f, 1.0f}},
    {ModelPrimitive::Cone, {0.0f, 11.0f, 150.0f}, {120.0f, 22.0f, 50.0f}, {0.46f, 0.6f, 0.44f, 1.0f}},
}};
} // namespace scenery_look

void BuildScenery(GameObject& scenery, const std::vector<Prop>& props)
{
    for (const Prop& prop : props) {
        if (prop.upright) {
            GameObject& panel = GameObject::Create("Upright", &scenery);
            panel.transform().SetLocalPosition(prop.centre);
            panel.transform().SetLocalEulerAngles({UPRIGHT_TILT, 0.0f, 0.0f});
            panel.AddComponent<engine::render::ModelPart>(prop.shape, prop.size, prop.color);
            continue;
        }
        auto& part = scenery.AddComponent<engine::render::ModelPart>(prop.shape, prop.size, prop.color);
        part.offset = prop.centre;
    }
}

// The table-top ring stands on a table; the outdoor ring in a meadow with trees and hills, all
// well away from the ring. The table is made of flat parts only: its top under the ring, its
// apron and legs upright below it, so that the top hides the far legs as it should.
std::vector<Prop> IndoorProps()
{
    using engine::render::ModelPrimitive;
    using namespace scenery_look;
    const float frontZ = -TABLE_SIZE.z * 0.5f;
    std::vector<Prop> props{
        {ModelPrimitive::Plane, {0.0f, -0.002f, 0.0f}, {TABLE_SIZE.x, 0.0f, TABLE_SIZE.z}, TABLE_WOOD},
        {ModelPrimitive::Plane, {0.0f, -TABLE_APRON * 0.5f, frontZ}, {TABLE_SIZE.x, 0.0f, TABLE_APRON}, APRON_WOOD, true},
    };
    for (float z : {frontZ, -frontZ})
        for (float x : {-1.0f, 1.0f})
            props.push_back({ModelPrimitive::Plane, {x * (TABLE_SIZE.x * 0.5f - TABLE_LEG_WIDTH), -TABLE_LEG * 0.5f, z},
                {TABLE_LEG_WIDTH, 0.0f, TABLE_LEG}, LEG_WOOD, true});
    return props;
}

std::vector<Prop> OutdoorProps()
{
    using engine::render::ModelPrimitive;
    using namespace scenery_look;
    std::vector<Prop> props;
    // The meadow in tiles: one huge plane reaching behind the camera projects so far off the
    // screen that the rasterizer loses slivers of it.
    const float tile = MEADOW_SIZE / MEADOW_TILES;
    for (int i = 0; i < MEADOW_TILES; ++i)
        for (int j = 0; j < MEADOW_TILES; ++j) {
            const float x = -MEADOW_SIZE * 0.5f + tile * (static_cast<float>(i) + 0.5f);
            const float z = -MEADOW_SIZE * 0.5f + tile * (static_cast<float>(j) + 0.5f);
            props.push_back({ModelPrimitive::Plane, {x, -0.01f, z}, {tile, 0.0f, tile}, MEADOW_COLOR});
        }
    props.insert(props.end(), HILLS.begin(), HILLS.end());
    for (const engine::Vector3& tree : TREES) {
        props.push_back({ModelPrimitive::Cylinder, tree + engine::Vector3{0.0f, TREE_HEIGHT * 0.2f, 0.0f},
            {TREE_HEIGHT * 0.08f, TREE_HEIGHT * 0.4f, TREE_HEIGHT * 0.08f}, TRUNK});
        props.push_back({ModelPrimitive::Cone, tree + engine::Vector3{0.0f, TREE_HEIGHT * 0.62f, 0.0f},
            {TREE_HEIGHT * 0.45f, TREE_HEIGHT * 0.76f, TREE_HEIGHT * 0.45f}, LEAVES});
    }
    return props;
}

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
    game::looks::BuildMeleeSlash(*controller.skill01_VFX, {0.0f, chest, MELEE_REACH}, look, unit);
    game::looks::BuildBolts(*controller.skill02_VFX, {0.0f, chest, QUICKSHOT_REACH}, look, unit);
    game::looks::BuildOrb(*controller.skill03_VFX, {0.0f, chest, RANGED_REACH}, look, unit);
    game::looks::BuildHitFlash(*controller.hit_VFX, {0.0f, chest, HIT_REACH}, look, unit);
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

engine::ui::Image& Picture(std::string name, GameObject& parent, const Place& place, const engine::Sprite* sprite)
{
    return Picture(std::move(name), parent, place.size, place.pos, sprite);
}

// The same place on the other side of its parent's pivot.
Place Mirrored(const Place& place) { return {place.size, {-place.pos.x, place.pos.y}}; }

std::vector<engine::ui::Image*> HealthIcons(GameObject& hud, float direction)
{
    using hud_layout::ICON;
    GameObject& row = widgets::Rect("Health", hud, {ICON.x * HEALTH_ICONS, ICON.y}, {0.0f, hud_layout::HEALTH_Y});
    std::vector<engine::ui::Image*> icons;
    for (int i = 0; i < HEALTH_ICONS; ++i)
        icons.push_back(&Picture("Icon" + std::to_string(i), row, ICON, {direction * ICON.x * static_cast<float>(i), 0.0f}, widgets::Sprite("health")));
    return icons;
}
namespace n = arena_names;

// The view with its framing, and the light.
ArenaFraming& BuildView()
{
    GameObject& view = GameObject::Create(n::CAMERA);
    view.transform().SetLocalPosition(CAMERA_POSITION);
    view.transform().SetLocalEulerAngles({CAMERA_PITCH, 0.0f, 0.0f});
    auto& camera = view.AddComponent<engine::render::Camera>();
    camera.backgroundColor = CAMERA_BACKGROUND;
    auto& framing = view.AddComponent<ArenaFraming>();
    framing.camera = &camera;
    GameObject::Create("ArenaLight").AddComponent<engine::render::DirectionalLight>();
    return framing;
}

// Both sides with both characters' fighters.
struct Fighters {
    GameObject* playerSide = nullptr;
    GameObject* computerSide = nullptr;
    ZephonAnimController* zephonPlayer = nullptr;
    GrommekAnimController* grommekPlayer = nullptr;
    ZephonAnimController* zephonPC = nullptr;
    GrommekAnimController* grommekPC = nullptr;
};

// The ring's floor, the fighters on it and the scenery of both arenas, handed to the framing.
Fighters BuildArena(ArenaFraming& framing)
{
    using engine::render::ModelPrimitive;
    GameObject& arena = GameObject::Create(n::ARENA);
    GameObject& ground = GameObject::Create(n::GROUND, &arena);
    framing.groundPart = &ground.AddComponent<engine::render::ModelPart>(ModelPrimitive::Plane, GROUND_SIZE, GROUND_COLOR);
    auto& line = ground.AddComponent<engine::render::ModelPart>(ModelPrimitive::Plane,
        engine::Vector3{LINE_WIDTH, 0.0f, GROUND_SIZE.z}, LINE_COLOR);
    line.emissive = true;
    Fighters fighters;
    GameObject& playerSide = GameObject::Create(n::PLAYER, &arena);
    GameObject& computerSide = GameObject::Create(n::COMPUTER, &arena);
    fighters.playerSide = &playerSide;
    fighters.computerSide = &computerSide;
    fighters.zephonPlayer = &Fighter<ZephonAnimController>(playerSide, n::ZEPHONAR, CHAR_ZEPHONAR, SMALL_ZEPHON, PLAYER_MODEL_YAW, true);
    fighters.grommekPlayer = &Fighter<GrommekAnimController>(playerSide, n::GROMMEK, CHAR_GROMMEK, SMALL_GROMMEK, PLAYER_MODEL_YAW, false);
    fighters.zephonPC = &Fighter<ZephonAnimController>(computerSide, n::ZEPHONAR, CHAR_ZEPHONAR, SMALL_ZEPHON, COMPUTER_MODEL_YAW, false);
    fighters.grommekPC = &Fighter<GrommekAnimController>(computerSide, n::GROMMEK, CHAR_GROMMEK, SMALL_GROMMEK, COMPUTER_MODEL_YAW, true);
    computerSide.SetActive(false);
    framing.player = &playerSide;
    framing.computer = &computerSide;
    for (engine::Component* fighter : {static_cast<engine::Component*>(fighters.zephonPlayer),
             static_cast<engine::Component*>(fighters.grommekPlayer), static_cast<engine::Component*>(fighters.zephonPC),
             static_cast<engine::Component*>(fighters.grommekPC)}) {
        const bool onPlayerSide = fighter->transform().parent() == &playerSide.transform();
        auto& apart = fighter->gameObject().AddComponent<StandApart>();
        apart.other = onPlayerSide ? &computerSide : &playerSide;
        apart.unit = fighter->gameObject().name() == n::ZEPHONAR ? FIGURE_UNITS[CHAR_ZEPHONAR] : FIGURE_UNITS[CHAR_GROMMEK];
    }
    framing.sizedModel = &fighters.grommekPlayer->gameObject();
    framing.ground = &ground;
    GameObject& indoorScenery = GameObject::Create(n::INDOOR_SCENERY, &ground);
    BuildScenery(indoorScenery, IndoorProps());
    GameObject& outdoorScenery = GameObject::Create(n::OUTDOOR_SCENERY);
    BuildScenery(outdoorScenery, OutdoorProps());
    outdoorScenery.SetActive(false);
    framing.indoorScenery = &indoorScenery;
    framing.outdoorScenery = &outdoorScenery;
    return fighters;
}

// The round clock, with the round's number and its caption in a row of their own, shown once
// there is a round.
RoundTimer& BuildClock(GameObject& canvas)
{
    using namespace clock_layout;
    GameObject& clock = widgets::Rect(n::CLOCK, canvas, CLOCK);
    auto& timer = clock.AddComponent<RoundTimer>();
    timer.roundTimer = &widgets::Label("Time", clock, TIME, RoundTimer::WholeNumber(timer.startingTime), TIME_FONT);
    GameObject& roundRow = widgets::Rect(n::ROUND_ROW, clock, ROUND_ROW);
    auto& caption = widgets::Label("Caption", roundRow, CAPTION, ROUND_CAPTION, ROUND_FONT);
    caption.alignment = engine::ui::TextAlignment::Right;
    timer.roundCounter = &widgets::Label("Round", roundRow, ROUND, RoundTimer::WholeNumber(timer.roundCount), ROUND_FONT);
    timer.roundCounter->alignment = engine::ui::TextAlignment::Left;
    return timer;
}

// A move button of the player's side, drawn by the character's picture of the move.
engine::ui::Button& MoveButton(const char* name, GameObject& hud, float x)
{
    return widgets::Button(name, hud, hud_layout::MOVE_BUTTON, {x, hud_layout::MOVES_Y}, nullptr);
}

// The player's side: portrait, name plate, health and the three moves.
PlayerSelection& BuildPlayerHud(GameObject& canvas, PlayerCharSelect& charSelect)
{
    using namespace hud_layout;
    GameObject& playerHud = widgets::Rect(n::PLAYER_HUD, canvas, PLAYER_HUD);
    auto& playerSelection = playerHud.AddComponent<PlayerSelection>();
    playerSelection.playerCharSelect = &charSelect;
    playerSelection.portraitImage = &Picture("Portrait", playerHud, PORTRAIT, nullptr);
    playerSelection.portraitLabel = &Picture("NamePlate", playerHud, NAME_PLATE, nullptr);
    playerSelection.health = HealthIcons(playerHud, 1.0f);
    playerSelection.meleeButton = &MoveButton(n::MELEE_BUTTON, playerHud, MELEE_X);
    playerSelection.quickshotButton = &MoveButton(n::QUICKSHOT_BUTTON, playerHud, QUICKSHOT_X);
    playerSelection.rangedButton = &MoveButton(n::RANGED_BUTTON, playerHud, RANGED_X);
    playerSelection.portraitSprites = PerCharacter("portrait");
    playerSelection.portraitLabelSprites = PerCharacter("nameplate");
    playerSelection.meleeSprites = PerCharacter("melee");
    playerSelection.quickshotSprites = PerCharacter("quickshot");
    playerSelection.rangedSprites = PerCharacter("ranged");
    playerSelection.meleeButton->onClick.AddListener(playerSelection, &PlayerSelection::MeleeSelect);
    playerSelection.quickshotButton->onClick.AddListener(playerSelection, &PlayerSelection::QuickshotSelect);
    playerSelection.rangedButton->onClick.AddListener(playerSelection, &PlayerSelection::RangedSelect);
    return playerSelection;
}

// The computer's side, mirrored.
OpponentSelection& BuildComputerHud(GameObject& canvas, PlayerCharSelect& charSelect)
{
    using namespace hud_layout;
    GameObject& computerHud = widgets::Rect(n::COMPUTER_HUD, canvas, COMPUTER_HUD);
    auto& opponentSelection = computerHud.AddComponent<OpponentSelection>();
    opponentSelection.playerCharSelect = &charSelect;
    opponentSelection.portraitImage = &Picture("Portrait", computerHud, Mirrored(PORTRAIT), nullptr);
    opponentSelection.portraitLabel = &Picture("NamePlate", computerHud, Mirrored(NAME_PLATE), nullptr);
    opponentSelection.health = HealthIcons(computerHud, -1.0f);
    opponentSelection.portraitSprites = PerCharacter("portrait");
    opponentSelection.portraitLabelSprites = PerCharacter("nameplate");
    return opponentSelection;
}

// Arena choice, character swap and start.
GameObject& BuildSetup(GameObject& canvas, Admin& admin, PlayerCharSelect& charSelect)
{
    using namespace setup_layout;
    using widgets::Button;
    using widgets::Sprite;
    GameObject& setup = widgets::Rect(n::SETUP, canvas, SETUP);
    Button(n::INDOOR_BUTTON, setup, WIDE_BUTTON, INDOOR, Sprite("button"), "INDOOR").onClick.AddListener(admin, &Admin::SetIndoor);
    Button(n::OUTDOOR_BUTTON, setup, WIDE_BUTTON, OUTDOOR, Sprite("button"), "OUTDOOR").onClick.AddListener(admin, &Admin::SetOutdoor);
    Button(n::START_BUTTON, setup, WIDE_BUTTON, START, Sprite("button"), "START").onClick.AddListener(admin, &Admin::StartGame);
    Button(n::ARROW_BUTTON, setup, ARROW, Sprite("arrow_right")).onClick.AddListener(charSelect, &PlayerCharSelect::Arrow);
    charSelect.imageCharName = &Picture("CharName", setup, CHAR_NAME, nullptr);
    charSelect.charSpirteNameList = PerCharacter("charname");
    charSelect.imageCharName->sprite = charSelect.charSpirteNameList[static_cast<std::size_t>(charSelect.playerChar)];
    return setup;
}

// The sides' pictures are set when they start; until that first frame they show the starting
// characters' rather than blank squares.
void ShowStartingPictures(PlayerSelection& playerSelection, OpponentSelection& opponentSelection, const PlayerCharSelect& charSelect)
{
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
}

// The scale toggle.
GameObject& BuildScale(GameObject& canvas, UIManager& ui)
{
    using namespace scale_layout;
    using widgets::Button;
    using widgets::Sprite;
    GameObject& scale = widgets::Rect(n::SCALE, canvas, SCALE);
    Button(n::LARGE_BUTTON, scale, SMALL_BUTTON, LARGE, Sprite("button"), "LARGE").onClick.AddListener(ui, &UIManager::LargeScale);
    Button(n::SMALL_BUTTON, scale, SMALL_BUTTON, SMALL, Sprite("button"), "SMALL").onClick.AddListener(ui, &UIManager::SmallScale);
    return scale;
}

// The way back to the title.
GameObject& BuildTitleButton(GameObject& canvas, UIManager& ui)
{
    using namespace scale_layout;
    auto& titleButton = widgets::Button(n::TITLE_BUTTON, canvas, SMALL_BUTTON, TITLE, widgets::Sprite("button"), "TITLE");
    titleButton.onClick.AddListener(ui, &UIManager::ReLoadTitleScreen);
    return titleButton.gameObject();
}

// The end banner: the victory or the defeat ribbon, hidden until the match ends.
BannerLook& BuildBanner(GameObject& canvas)
{
    using namespace banner_layout;
    auto& banner = widgets::Image(n::BANNER, canvas, BANNER, widgets::Sprite("banner"));
    auto& bannerText = widgets::Label(n::BANNER_TEXT, banner.gameObject(), TEXT, "", TEXT_FONT);
    auto& bannerLook = banner.gameObject().AddComponent<BannerLook>();
    bannerLook.ribbon = &banner;
    bannerLook.text = &bannerText;
    bannerLook.victorySprite = widgets::Sprite("banner_victory");
    bannerLook.defeatSprite = widgets::Sprite("banner_defeat");
    banner.gameObject().SetActive(false);
    return bannerLook;
}

// What the match driver and the character and scale switches reach.
void WireMatch(Admin& admin, PlayerCharSelect& charSelect, UIManager& ui, const Fighters& fighters, RoundTimer& timer,
    PlayerSelection& playerSelection, OpponentSelection& opponentSelection, BannerLook& banner)
{
    admin.timerObj = &timer;
    admin.playerObj1 = &playerSelection;
    admin.playerObj2 = &opponentSelection;
    admin.playerChar = &charSelect;
    admin.gameOver = banner.text;
    admin.gameOverObj = &banner.gameObject();
    admin.player = fighters.playerSide;
    admin.computer = fighters.computerSide;
    admin.zephonPlayer = fighters.zephonPlayer;
    admin.grommekPlayer = fighters.grommekPlayer;
    admin.zephonPC = fighters.zephonPC;
    admin.grommekPC = fighters.grommekPC;

    charSelect.playerZephonar = &fighters.zephonPlayer->gameObject();
    charSelect.playerAlienGrommek = &fighters.grommekPlayer->gameObject();
    charSelect.computerZephonar = &fighters.zephonPC->gameObject();
    charSelect.computerAlienGrommek = &fighters.grommekPC->gameObject();
    ui.playerZephonar = charSelect.playerZephonar;
    ui.playerAlienGrommek = charSelect.playerAlienGrommek;
    ui.computerZephonar = charSelect.computerZephonar;
    ui.computerAlienGrommek = charSelect.computerAlienGrommek;
}
} // namespace

void BuildPrototypeArena(engine::Engine&)
{
    ArenaFraming& framing = BuildView();
    const Fighters fighters = BuildArena(framing);

    GameObject& match = GameObject::Create(n::MATCH);
    auto& admin = match.AddComponent<Admin>();
    auto& charSelect = match.AddComponent<PlayerCharSelect>();
    auto& ui = match.AddComponent<UIManager>();

    GameObject& canvas = widgets::Canvas(n::CANVAS);
    framing.canvas = canvas.GetComponent<engine::ui::RectTransform>();
    RoundTimer& timer = BuildClock(canvas);
    PlayerSelection& playerSelection = BuildPlayerHud(canvas, charSelect);
    OpponentSelection& opponentSelection = BuildComputerHud(canvas, charSelect);
    GameObject& setup = BuildSetup(canvas, admin, charSelect);
    ShowStartingPictures(playerSelection, opponentSelection, charSelect);
    GameObject& scale = BuildScale(canvas, ui);
    GameObject& titleButton = BuildTitleButton(canvas, ui);
    // Last, so that it lies on top.
    BannerLook& banner = BuildBanner(canvas);

    // The setup leaves the screen while the match is fought; the way back returns after it.
    GameObject& roundRow = *timer.gameObject().Find(n::ROUND_ROW);
    auto& phases = match.AddComponent<MatchPhaseLayout>();
    phases.computer = fighters.computerSide;
    phases.banner = &banner.gameObject();
    phases.setupControls = {&setup, &scale};
    phases.backControls = {&titleButton};
    phases.roundControls = {&roundRow};
    roundRow.SetActive(false); // until the match starts, from the scene's very first picture

    // Each side's portrait and health stay at the top of any screen, the player's moves at its
    // bottom.
    widgets::SpreadOverScreen(playerSelection.gameObject());
    widgets::SpreadOverScreen(opponentSelection.gameObject());
    widgets::PinToScreen(canvas);

    WireMatch(admin, charSelect, ui, fighters, timer, playerSelection, opponentSelection, banner);
}

} // namespace prototype
