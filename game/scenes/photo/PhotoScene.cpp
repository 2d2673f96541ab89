// The photo scene's configuration.
#include "game/scenes/photo/PhotoScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/components/ui/ToastUI.h"
#include "game/scenes/menu/MenuWidgets.h"
#include "game/scenes/photo/PhotoView.h"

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
struct Place {
    Vector2 size;
    Vector2 pos;
};
namespace layout {
constexpr Place NAME{{1000.0f, 120.0f}, {0.0f, -160.0f}};
constexpr Place POSE_ICON{{180.0f, 180.0f}, {0.0f, 600.0f}};
constexpr Place POSE_NAME{{800.0f, 80.0f}, {0.0f, 460.0f}};
constexpr Place CONTROLS{{1080.0f, 300.0f}, {0.0f, 170.0f}};
constexpr Place SHUTTER{{200.0f, 200.0f}, {0.0f, 0.0f}};
constexpr Place BACK{{280.0f, 110.0f}, {-340.0f, 0.0f}};
constexpr Place CONFIRMATION{{620.0f, 130.0f}, {0.0f, -340.0f}};
constexpr float NAME_FONT = 90.0f;
constexpr float POSE_FONT = 60.0f;
constexpr float CONFIRMATION_FONT = 50.0f;
} // namespace layout

} // namespace

void BuildPhotoScene(engine::Engine& engine)
{
    (void)engine;
    auto& view = engine::GameObject::Create("PhotoView").AddComponent<PhotoView>();
    auto& click = engine::GameObject::Create("PhotoAudio").AddComponent<engine::AudioSource>();
    click.clip = engine::Resources::LoadClip("ui/click");
    click.outputAudioMixerGroup = "UI";
    auto& shutter = engine::GameObject::Create("ShutterSound").AddComponent<engine::AudioSource>();
    shutter.clip = engine::Resources::LoadClip("ui/shutter");
    shutter.outputAudioMixerGroup = "UI";
    view.shutterSound = &shutter;

    auto& camera = engine::GameObject::Create("PhotoCamera").AddComponent<engine::render::Camera>();
    camera.transform().SetLocalPosition(CAMERA_POSITION);
    camera.transform().SetLocalEulerAngles({CAMERA_PITCH, 0.0f, 0.0f});
    engine::GameObject::Create("PhotoLight").AddComponent<engine::render::DirectionalLight>().direction = LIGHT_DIRECTION;
    view.modelContainer = &engine::GameObject::Create("PhotoModel").transform();

    engine::GameObject& canvas = w::Canvas("Canvas");
    camera.frame = w::ViewFrame("ViewFrame", canvas).GetComponent<engine::ui::RectTransform>();
    using namespace layout;
    view.charNameLabel = &w::Label("CharNameLabel", canvas, NAME.size, NAME.pos, "", NAME_FONT);
    w::AnchorAt(view.charNameLabel->gameObject(), w::TOP);
    auto& icon = w::Image("PoseIcon", canvas, POSE_ICON.size, POSE_ICON.pos, nullptr);
    icon.raycastTarget = false;
    w::AnchorAt(icon.gameObject(), w::BOTTOM);
    view.poseIcon = &icon;
    view.poseNameLabel = &w::Label("PoseNameLabel", canvas, POSE_NAME.size, POSE_NAME.pos, "", POSE_FONT);
    w::AnchorAt(view.poseNameLabel->gameObject(), w::BOTTOM);

    engine::GameObject& controls = w::AnchorAt(w::Rect("Controls", canvas, CONTROLS.size, CONTROLS.pos), w::BOTTOM);
    view.controls = &controls;
    auto& shutterButton = w::Button("ShutterButton", controls, SHUTTER.size, SHUTTER.pos, "", &click,
        engine::Resources::LoadSprite("ui/camera"));
    shutterButton.onClick.AddListener(view, &PhotoView::TakePhoto_Click);
    auto& back = w::Button("BackButton", controls, BACK.size, BACK.pos, "BACK", &click);
    back.onClick.AddListener(view, &PhotoView::ReturnMenu_Click);

    engine::GameObject& toast = w::Toast("Confirmation", canvas, CONFIRMATION.size, CONFIRMATION.pos, CONFIRMATION_FONT);
    w::AnchorAt(toast, w::TOP);
    view.confirmation = toast.GetComponent<ToastUI>();
}

} // namespace game
