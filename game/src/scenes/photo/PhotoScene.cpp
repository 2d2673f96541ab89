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
#include "engine/render/SimulatedCameraView.h"
#include "scenes/photo/PhotoBackdrop.h"
#include "scenes/photo/PhotoView.h"
#include "scenes/photo/ShutterFlash.h"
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
constexpr Place POSE_NAME{{520.0f, 80.0f}, {0.0f, 460.0f}};
constexpr float POSE_FONT = type_scale::HEADLINE;
} // namespace caption_layout

namespace controls_layout {
constexpr Place CONTROLS{{1080.0f, 300.0f}, {0.0f, 170.0f}};
constexpr Place SHUTTER{{200.0f, 200.0f}, {0.0f, 0.0f}};
constexpr Place BACK{{280.0f, 110.0f}, {-340.0f, 0.0f}};
constexpr Place PLACE_SWITCH{{280.0f, 110.0f}, {340.0f, 0.0f}};
// Beside the pose's name, which lies 290 above the controls' middle.
constexpr Place PREVIOUS_POSE{{100.0f, 100.0f}, {-330.0f, 290.0f}};
constexpr Place NEXT_POSE{{100.0f, 100.0f}, {330.0f, 290.0f}};
} // namespace controls_layout

// From the top of the screen, under the name.
namespace confirmation_layout {
constexpr Place CONFIRMATION{{620.0f, 130.0f}, {0.0f, -340.0f}};
constexpr float FONT = type_scale::BODY;
} // namespace confirmation_layout

// From the bottom of the screen, as a phone's camera shows its last photo: the thumbnail in a
// white frame by the left edge over the pose's arrow, where it went on a strip over the controls.
namespace last_photo_layout {
constexpr Place FRAME{{190.0f, 330.0f}, {-420.0f, 700.0f}};
constexpr float BORDER = 8.0f;
constexpr Place WHERE{{1040.0f, 110.0f}, {0.0f, 340.0f}};
constexpr float WHERE_FONT = type_scale::SMALL;
constexpr float SECONDS = 4.0f;
const engine::Color FRAME_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
const engine::Color WHERE_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
} // namespace last_photo_layout

const engine::Color FLASH_COLOR{1.0f, 1.0f, 1.0f, 1.0f};

constexpr const char* CLICK_CLIP = "ui/click";
constexpr const char* SHUTTER_CLIP = "ui/shutter";
constexpr const char* UI_GROUP = "UI";

namespace n = photo_names;

// The model's camera, which sees a room or the outdoors behind it as the phone's camera does,
// its light, and the place the model's copy goes.
engine::render::Camera& BuildWorld(PhotoView& view, PhotoBackdrop& backdrop)
{
    auto& camera = engine::GameObject::Create(n::CAMERA).AddComponent<engine::render::Camera>();
    camera.transform().SetLocalPosition(CAMERA_POSITION);
    camera.transform().SetLocalEulerAngles({CAMERA_PITCH, 0.0f, 0.0f});
    backdrop.cameraView = &camera.gameObject().AddComponent<engine::render::SimulatedCameraView>();
    backdrop.cameraPosition = CAMERA_POSITION;
    engine::GameObject::Create("PhotoLight").AddComponent<engine::render::DirectionalLight>().direction = LIGHT_DIRECTION;
    view.modelContainer = &engine::GameObject::Create(n::MODEL).transform();
    backdrop.model = view.modelContainer;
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

// The shutter, the way back, the switch of place and the pose's arrows.
void BuildControls(engine::GameObject& canvas, PhotoView& view, PhotoBackdrop& backdrop, engine::AudioSource& click)
{
    using namespace controls_layout;
    engine::GameObject& controls = w::AnchorAt(w::Rect(n::CONTROLS, canvas, CONTROLS.size, CONTROLS.pos), w::BOTTOM);
    view.controls = &controls;
    auto& shutterButton = w::Button(n::SHUTTER, controls, SHUTTER.size, SHUTTER.pos, "", &click,
        engine::Resources::LoadSprite("ui/camera"));
    shutterButton.onClick.AddListener(view, &PhotoView::TakePhoto_Click);
    auto& back = w::Button(n::BACK, controls, BACK.size, BACK.pos, "BACK", &click);
    back.onClick.AddListener(view, &PhotoView::ReturnMenu_Click);
    auto& place = w::Button(n::PLACE_SWITCH, controls, PLACE_SWITCH, PhotoBackdrop::TO_OUTDOORS_TEXT, &click);
    place.onClick.AddListener(backdrop, &PhotoBackdrop::SwitchPlace_Click);
    backdrop.placeLabel = place.gameObject().Find(w::CAPTION)->GetComponent<engine::ui::Label>();
    w::Button(n::PREVIOUS_POSE, controls, PREVIOUS_POSE, "<", &click).onClick.AddListener([&view] { view.ChangePose_Click(-1); });
    w::Button(n::NEXT_POSE, controls, NEXT_POSE, ">", &click).onClick.AddListener([&view] { view.ChangePose_Click(+1); });
}

void BuildConfirmation(engine::GameObject& canvas, PhotoView& view)
{
    using namespace confirmation_layout;
    engine::GameObject& toast = w::Toast(n::CONFIRMATION, canvas, CONFIRMATION.size, CONFIRMATION.pos, FONT);
    w::AnchorAt(toast, w::TOP);
    view.confirmation = toast.GetComponent<ToastUI>();
}

// The last photo, hidden until one is taken and again a moment after.
void BuildLastPhoto(engine::GameObject& canvas, PhotoView& view)
{
    using namespace last_photo_layout;
    engine::GameObject& lastPhoto = w::Panel(n::LAST_PHOTO, canvas);
    auto& toast = lastPhoto.AddComponent<ToastUI>();
    toast.duration = SECONDS;
    auto& frame = w::Image(n::LAST_PHOTO_FRAME, lastPhoto, FRAME.size, FRAME.pos, nullptr, FRAME_COLOR);
    frame.raycastTarget = false;
    w::AnchorAt(frame.gameObject(), w::BOTTOM);
    auto& picture = w::Image(w::TOAST_ICON, frame.gameObject(), {FRAME.size.x - 2.0f * BORDER, FRAME.size.y - 2.0f * BORDER},
        {0.0f, 0.0f}, nullptr);
    picture.raycastTarget = false;
    toast.icon = &picture;
    auto& where = w::Label(w::TOAST_TEXT, lastPhoto, WHERE, "", WHERE_FONT);
    where.color = WHERE_COLOR;
    w::AnchorAt(where.gameObject(), w::BOTTOM);
    toast.messageText = &where;
    lastPhoto.SetActive(false);
    view.lastPhoto = &toast;
}

// The shutter's flash over everything, hidden between pictures.
void BuildFlash(engine::GameObject& canvas, PhotoView& view)
{
    auto& veil = w::Image(n::FLASH, canvas, w::REFERENCE_RESOLUTION, {0.0f, 0.0f}, nullptr, FLASH_COLOR);
    veil.raycastTarget = false;
    veil.GetComponent<engine::ui::RectTransform>()->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    veil.gameObject().SetActive(false);
    auto& flash = view.gameObject().AddComponent<ShutterFlash>();
    flash.veil = &veil;
    view.flash = &flash;
}

} // namespace

void BuildPhotoScene(engine::Engine& engine)
{
    (void)engine;
    auto& view = engine::GameObject::Create(n::VIEW).AddComponent<PhotoView>();
    auto& backdrop = view.gameObject().AddComponent<PhotoBackdrop>();
    auto& click = SceneSound("PhotoAudio", CLICK_CLIP, UI_GROUP);
    view.shutterSound = &SceneSound("ShutterSound", SHUTTER_CLIP, UI_GROUP);
    engine::render::Camera& camera = BuildWorld(view, backdrop);

    engine::GameObject& canvas = w::Canvas(n::CANVAS);
    view.interfaceRoot = &canvas;
    camera.frame = w::ViewFrame("ViewFrame", canvas).GetComponent<engine::ui::RectTransform>();
    BuildCaptions(canvas, view);
    BuildControls(canvas, view, backdrop, click);
    BuildConfirmation(canvas, view);
    BuildLastPhoto(canvas, view);
    BuildFlash(canvas, view);
}

} // namespace game
