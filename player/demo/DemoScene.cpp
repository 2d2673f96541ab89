// Building the demo scene.
#include "player/demo/DemoScene.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/ModelPart.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace player::demo {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using engine::render::ModelPart;
using engine::render::ModelPartRole;
using engine::render::ModelPrimitive;
namespace ui = engine::ui;

// Turns the loading indicator, as the menu's does.
class Spinner final : public engine::ComponentBase<Spinner> {
public:
    // A full turn takes two seconds; the sign sets the direction.
    float degreesPerSecond = -180.0f;

protected:
    // Scaling by the frame time keeps the speed the same at any frame rate: at 60 frames a second
    // each step is 3 degrees.
    void Update(float deltaTime) override { transform().Rotate({0, 0, degreesPerSecond * deltaTime}); }
};

// Walks the fighter through its animation values, a second each.
class AnimationCycler final : public engine::ComponentBase<AnimationCycler> {
protected:
    void Update(float deltaTime) override
    {
        elapsed_ += deltaTime;
        // The cast drops the fraction, so the value runs from 0 to 6 and wraps: 6.9 seconds gives
        // 6, 7.0 gives 0.
        const int value = static_cast<int>(elapsed_) % 7;
        auto* animator = GetComponent<engine::Animator>();
        // The parameter is written only when it changes, about once a second, and an object
        // without an animator is left alone.
        if (animator && value != animator->GetInteger("Animation")) animator->SetInteger("Animation", value);
    }

private:
    float elapsed_ = 0;
};

// Makes an object with a RectTransform, which Text relies on when the object becomes its parent.
// The position is relative to the parent, with z kept at 0.
GameObject& UiObject(engine::Engine& e, const std::string& name, GameObject* parent, Vector2 size, Vector2 position)
{
    GameObject& o = e.CreateObject(name, parent);
    o.AddComponent<ui::RectTransform>(size);
    o.transform().SetLocalPosition({position.x, position.y, 0});
    return o;
}

// Returns the image so that callers can also give it a sprite.
ui::Image& Colored(GameObject& o, Color c)
{
    auto& image = o.AddComponent<ui::Image>();
    image.color = c;
    return image;
}

ui::Label& Text(engine::Engine& e, GameObject& parent, const std::string& text, float size)
{
    // The label copies the parent's size as it is now, so the parent needs its RectTransform
    // first, and a later resize of the parent is not followed.
    GameObject& o = UiObject(e, "Text", &parent, parent.GetComponent<ui::RectTransform>()->size, {0, 0});
    auto& label = o.AddComponent<ui::Label>();
    label.text = text;
    label.fontSize = size;
    label.alignment = ui::TextAlignment::Center;
    // Keeps the caption from taking the taps meant for the button it lies on.
    label.raycastTarget = false;
    return label;
}

void BuildFighter(engine::Engine& e)
{
    GameObject& fighter = e.CreateObject("Fighter");
    fighter.transform().SetLocalPosition({0, 0, 0});
    // Turns the pieces' +z side towards the camera, which stands at negative z, 20 degrees off
    // straight on.
    fighter.transform().SetLocalEulerAngles({0, 200, 0});
    fighter.AddComponent<engine::Animator>();
    fighter.AddComponent<AnimationCycler>();
    struct Piece {
        const char* name;
        ModelPrimitive shape;
        Vector3 at, size;
        Color color;
        ModelPartRole role;
    };
    const Color armour{0.2f, 0.45f, 0.9f, 1}, skin{0.95f, 0.78f, 0.62f, 1}, dark{0.15f, 0.17f, 0.25f, 1};
    // Positions are relative to the fighter, with y = 0 at the ground. Taken from its centre, a
    // leg spans 0.38 plus or minus 0.36, so it ends at 0.02 and reaches just into the torso, which
    // starts at 0.725. Left and right pieces differ only in the sign of x.
    const Piece pieces[] = {
        {"Torso", ModelPrimitive::Box, {0, 1.05f, 0}, {0.55f, 0.65f, 0.3f}, armour, ModelPartRole::Body},
        {"Head", ModelPrimitive::Sphere, {0, 1.55f, 0}, {0.34f, 0.36f, 0.34f}, skin, ModelPartRole::Head},
        {"Helmet", ModelPrimitive::Cone, {0, 1.8f, 0}, {0.3f, 0.22f, 0.3f}, armour, ModelPartRole::Head},
        {"LeftArm", ModelPrimitive::Cylinder, {-0.38f, 1.05f, 0}, {0.16f, 0.6f, 0.16f}, armour, ModelPartRole::LeftArm},
        {"RightArm", ModelPrimitive::Cylinder, {0.38f, 1.05f, 0}, {0.16f, 0.6f, 0.16f}, armour, ModelPartRole::RightArm},
        {"LeftLeg", ModelPrimitive::Box, {-0.15f, 0.38f, 0}, {0.2f, 0.72f, 0.22f}, dark, ModelPartRole::LeftLeg},
        {"RightLeg", ModelPrimitive::Box, {0.15f, 0.38f, 0}, {0.2f, 0.72f, 0.22f}, dark, ModelPartRole::RightLeg},
    };
    for (const Piece& p : pieces) {
        GameObject& o = e.CreateObject(p.name, &fighter);
        o.transform().SetLocalPosition(p.at);
        auto& part = o.AddComponent<ModelPart>(p.shape, p.size, p.color);
        part.role = p.role;
    }
    GameObject& glow = e.CreateObject("Glow", &fighter);
    glow.transform().SetLocalPosition({0.38f, 0.7f, 0.1f});
    auto& orb = glow.AddComponent<ModelPart>(ModelPrimitive::Sphere, Vector3{0.14f, 0.14f, 0.14f}, Color{1, 0.85f, 0.3f, 1});
    orb.emissive = true;
    // Shares the arm's role because it sits at that arm's lower end: same x, and y 0.7 against the
    // arm's end at 0.75.
    orb.role = ModelPartRole::RightArm;

    // Not a child of the fighter, so the fighter's turn does not apply to it.
    GameObject& ground = e.CreateObject("Ground");
    ground.AddComponent<ModelPart>(ModelPrimitive::Plane, Vector3{3, 1, 3}, Color{0.3f, 0.32f, 0.4f, 1});
}

} // namespace

void BuildDemoScene(engine::Engine& e)
{
    GameObject& cameraObject = e.CreateObject("Main Camera");
    cameraObject.transform().SetLocalPosition({0, 1.6f, -3.2f});
    // Looking 12 degrees down from 1.6 over a distance of 3.2 meets the fighter at a height of
    // about 0.92, in the torso.
    cameraObject.transform().SetLocalEulerAngles({12, 0, 0});
    cameraObject.AddComponent<engine::render::Camera>();
    e.CreateObject("Sun").AddComponent<engine::render::DirectionalLight>();
    BuildFighter(e);

    // The object names given here and below make up the path constants in the header; renaming one
    // means changing both.
    GameObject& canvas = e.CreateObject(kCanvasPath);
    canvas.AddComponent<ui::RectTransform>(kReferenceResolution);
    canvas.AddComponent<ui::Canvas>();
    canvas.AddComponent<ui::GraphicRaycaster>();
    auto& scaler = canvas.AddComponent<ui::CanvasScaler>();
    scaler.referenceResolution = kReferenceResolution;
    scaler.screenMatchMode = ui::ScreenMatchMode::Expand;

    // Positions are offsets from the canvas centre in reference units: 355 plus half of 90 is 400,
    // the top edge of an 800 high canvas.
    GameObject& header = UiObject(e, "Header", &canvas, {450, 90}, {0, 355});
    Colored(header, {0.08f, 0.1f, 0.2f, 0.85f});
    Text(e, header, "ZEPHON <color=#ffcc33>ARENA</color>", 40);

    GameObject& status = UiObject(e, "Status", &canvas, {420, 50}, {0, 270});
    auto& statusLabel = status.AddComponent<ui::Label>();
    statusLabel.text = "Ready";
    statusLabel.fontSize = 28;
    statusLabel.alignment = ui::TextAlignment::Center;
    statusLabel.raycastTarget = false;

    // A tinted square the tests look for.
    GameObject& badge = UiObject(e, "Badge", &canvas, {80, 80}, {-150, 180});
    Colored(badge, {1, 0.2f, 0.6f, 1});

    // The back button lies partly under the front one: a tap on the front one must not reach it.
    GameObject& back = UiObject(e, "BackButton", &canvas, {300, 90}, {40, -170});
    Colored(back, {0.6f, 0.2f, 0.2f, 1});
    auto& backButton = back.AddComponent<ui::Button>();
    Text(e, back, "Back", 30);
    // The two overlap from x -110 to 130 and y -215 to -160. Both have z 0, so being created after
    // the back button is what puts this one in front. Even the back button's centre (40, -170) is
    // covered; a tap meant for it has to land outside, as at (160, -170).
    GameObject& front = UiObject(e, "FrontButton", &canvas, {260, 80}, {0, -200});
    Colored(front, {0.15f, 0.6f, 0.3f, 1});
    auto& frontButton = front.AddComponent<ui::Button>();
    Text(e, front, "Play", 32);
    // The capture refers to the label component itself, not to a local copy, so it stays valid
    // after this function returns, for as long as the label exists.
    frontButton.onClick.AddListener([&statusLabel] { statusLabel.text = "<color=green>Front tapped</color>"; });
    backButton.onClick.AddListener([&statusLabel] { statusLabel.text = "<color=red>Back tapped</color>"; });

    GameObject& disabled = UiObject(e, "Locked", &canvas, {200, 60}, {0, -280});
    Colored(disabled, {0.9f, 0.6f, 0.1f, 1});
    disabled.AddComponent<ui::Button>().interactable = false;
    Text(e, disabled, "Locked", 26);

    // A strip of tiles wider than its view, scrolled sideways.
    GameObject& strip = UiObject(e, "Strip", &canvas, {450, 110}, {0, 70});
    Colored(strip, {0, 0, 0, 0.35f});
    auto& scroll = strip.AddComponent<ui::ScrollRect>();
    scroll.vertical = false;
    GameObject& content = UiObject(e, "Content", &strip, {450, 100}, {-225, 0});
    // With the pivot on the left edge, x = -225 lines the content's start up with the left edge of
    // the 450 wide strip.
    content.GetComponent<ui::RectTransform>()->pivot = {0, 0.5f};
    auto& layout = content.AddComponent<ui::HorizontalLayoutGroup>();
    layout.spacing = 10;
    layout.padding = {10, 10, 0, 0};
    // Eight tiles of 90, seven gaps of 10 and 20 of padding need 810 units, 360 more than the view
    // shows. The tiles are all made at (0, 0), as the layout group places them.
    for (int i = 0; i < 8; ++i) {
        GameObject& tile = UiObject(e, "Tile" + std::to_string(i), &content, {90, 90}, {0, 0});
        // Red climbs from 0.25 to 0.88 while blue falls from 0.9 to 0.34. A tenth tile would push
        // red above 1.
        Colored(tile, {0.25f + 0.09f * static_cast<float>(i), 0.4f, 0.9f - 0.08f * static_cast<float>(i), 1});
        // Names count from 0 and captions from 1, so Tile0 shows 1.
        Text(e, tile, std::to_string(i + 1), 30);
    }
    scroll.content = content.GetComponent<ui::RectTransform>();

    GameObject& spinner = UiObject(e, "Loading", &canvas, {50, 50}, {170, 270});
    Colored(spinner, {1, 1, 1, 0.9f}).sprite = e.assets().LoadSprite("ui/loading");
    spinner.AddComponent<Spinner>();

    // Kept hidden, as panels wait for their turn.
    GameObject& toast = UiObject(e, "Toast", &canvas, {300, 60}, {0, 0});
    Colored(toast, {0, 0, 0, 0.8f});
    Text(e, toast, "Saved", 26);
    // Switching off the parent hides its caption as well.
    toast.SetActive(false);

    // The two arrays are paired by index, so their order must match.
    const char* moves[3] = {"MeleeButton", "RangedButton", "SpecialButton"};
    const char* skills[3] = {"skills/zephonar_melee", "skills/zephonar_ranged", "skills/zephonar_special"};
    for (int i = 0; i < 3; ++i) {
        // Centres fall at x -130, 0 and 130, leaving 30 units between buttons.
        GameObject& b = UiObject(e, moves[i], &canvas, {100, 100}, {-130.0f + 130.0f * static_cast<float>(i), -340});
        Colored(b, {1, 1, 1, 1}).sprite = e.assets().LoadSprite(skills[i]);
        auto& button = b.AddComponent<ui::Button>();
        // Captured by value, because the listener outlives this pass of the loop.
        const std::string name = moves[i];
        button.onClick.AddListener([&statusLabel, name] { statusLabel.text = name; });
    }
}

HostGame DemoGame()
{
    HostGame game;
    // Only hands the builder over under the scene's name; nothing is built here, as there is no
    // engine yet.
    game.profile.Add(kSceneName, &BuildDemoScene);
    return game;
}

} // namespace player::demo
