// The photo scene's configuration.
#include "game/scenes/photo/PhotoScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "components/ui/ToastUI.h"
#include "game/scenes/menu/MenuWidgets.h"
#include "game/scenes/TypeScale.h"
#include "scenes/photo/PhotoView.h"
#include "scenes/SceneSound.h"

namespace game {

namespace {

namespace w = menu_widgets;
using engine::Vector2;

// The model fills the space under the name, its plinth's front edge at about y 720 of the
// reference layout, so the pose picture, its name and the controls lie below it.
constexpr engine::Vector3 CAMERA_POSITION{0.0f, 1.75f, -5.6f};
constexpr float CAMERA_PITCH = 14.0f;
// Travelling away from the camera and only half down, as in the menu's showcase: the faces the
// player sees get most of the light.
constexpr engine::Vector3 LIGHT_DIRECTION{-0.3f, -0.8f, 1.0f};

// Where everything sits, in reference units: the name from the top of the screen, the rest
// from its bottom, so a taller screen leaves the middle to the model.
using w::Place;
// The character's name hangs from the top of the screen.
namespace caption_layout {
constexpr Place NAME{{1000.0f, 120.0f}, {0.0f, -160.0f}};
constexpr float NAME_FONT = type_scale::TITLE;
constexpr Place POSE_ICON{{180.0f, 180.0f}, {0.0f, 600.0f}};
constexpr Place POSE_NAME{{800.0f, 80.0f}, {0.0f, 460.0f}};
constexpr float POSE_FONT = type_scale::HEADLINE;
} // namespace caption_layout

namespace controls_layout {
constexpr Place CONTROLS{{1080.0f, 300.0f}, {0.0f, 170.0f}};
constexpr Place SHUTTER{{200.0f, 200.0f}, {0.0f, 0.0f}};
constexpr Place BACK{{280.0f, 110.0f}, {-340.0f, 0.0f}};
} // namespace controls_layout

// From the top of the screen, under the name.
namespace confirmation_layout {
constexpr Place CONFIRMATION{{620.0f, 130.0f}, {0.0f, -340.0f}};
constexpr float FONT = type_scale::BODY;
} // namespace confirmation_layout

constexpr const char* CLICK_CLIP = "ui/click";
constexpr const char* SHUTTER_CLIP = "ui/shutter";
constexpr const char* UI_GROUP = "UI";

namespace n = photo_names;

// The model's camera and light, and the place its copy goes.
engine::render::Camera& BuildWorld(PhotoView& view)
{
    auto& camera = engine::GameObject::Create("PhotoCamera").AddComponent<engine::render::Camera>();
    camera.transform().SetLocalPosition(CAMERA_POSITION);
    camera.transform().SetLocalEulerAngles({CAMERA_PITCH, 0.0f, 0.0f});
    engine::GameObject::Create("PhotoLight").AddComponent<engine::render::DirectionalLight>().direction = LIGHT_DIRECTION;
    view.modelContainer = &engine::GameObject::Create(n::MODEL).transform();
    return camera;
}

// The character's name, and the pose's icon and name.
void BuildCaptions(engine::GameObject& canvas, PhotoView& view)
{
    using namespace caption_layout;
    view.charNameLabel = &w::Label(n::CHAR_NAME, canvas, NAME.size, NAME.pos, "", NAME_FONT);
    w::AnchorAt(view.charNameLabel->gameObject(), w::TOP);
    auto& icon = w::Image(n::POSE_ICON, canvas, POSE_ICON.size, POSE_ICON.pos, nullptr);
    icon.raycastTarget = false;
    w::AnchorAt(icon.gameObject(), w::BOTTOM);
    view.poseIcon = &icon;
    view.poseNameLabel = &w::Label(n::POSE_NAME, canvas, POSE_NAME.size, POSE_NAME.pos, "", POSE_FONT);
    w::AnchorAt(view.poseNameLabel->gameObject(), w::BOTTOM);
}

// The shutter and the way back.
void BuildControls(engine::GameObject& canvas, PhotoView& view, engine::AudioSource& click)
{
    using namespace controls_layout;
    engine::GameObject& controls = w::AnchorAt(w::Rect(n::CONTROLS, canvas, CONTROLS.size, CONTROLS.pos), w::BOTTOM);
    view.controls = &controls;
    auto& shutterButton = w::Button(n::SHUTTER, controls, SHUTTER.size, SHUTTER.pos, "", &click,
        engine::Resources::LoadSprite("ui/camera"));
    shutterButton.onClick.AddListener(view, &PhotoView::TakePhoto_Click);
    auto& back = w::Button(n::BACK, controls, BACK.size, BACK.pos, "BACK", &click);
    back.onClick.AddListener(view, &PhotoView::ReturnMenu_Click);
}

void BuildConfirmation(engine::GameObject& canvas, PhotoView& view)
{
    using namespace confirmation_layout;
    engine::GameObject& toast = w::Toast(n::CONFIRMATION, canvas, CONFIRMATION.size, CONFIRMATION.pos, FONT);
    w::AnchorAt(toast, w::TOP);
    view.confirmation = toast.GetComponent<ToastUI>();
}

} // namespace

void BuildPhotoScene(engine::Engine& engine)
{
    (void)engine;
    auto& view = engine::GameObject::Create(n::VIEW).AddComponent<PhotoView>();
    auto& click = SceneSound("PhotoAudio", CLICK_CLIP, UI_GROUP);
    view.shutterSound = &SceneSound("ShutterSound", SHUTTER_CLIP, UI_GROUP);
    engine::render::Camera& camera = BuildWorld(view);

    engine::GameObject& canvas = w::Canvas(n::CANVAS);
    camera.frame = w::ViewFrame("ViewFrame", canvas).GetComponent<engine::ui::RectTransform>();
    BuildCaptions(canvas, view);
    BuildControls(canvas, view, click);
    BuildConfirmation(canvas, view);
}

} // namespace game
