// The photo scene's configuration.
#include "game/scenes/photo/PhotoScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/scene/Transform.h"
#include "game/scenes/menu/MenuWidgets.h"
#include "game/scenes/photo/PhotoView.h"

namespace game {

namespace {
// The model fills the space under the name, its plinth's front edge at about y 720, so the pose
// picture, its name and the way back lie below it.
constexpr engine::Vector3 CAMERA_POSITION{0.0f, 1.5f, -4.5f};
constexpr float CAMERA_PITCH = 16.0f;
// Travelling away from the camera and only half down, as in the menu's showcase: the faces the
// player sees get most of the light.
constexpr engine::Vector3 LIGHT_DIRECTION{-0.3f, -0.8f, 1.0f};
} // namespace

void BuildPhotoScene(engine::Engine& engine)
{
    (void)engine;
    namespace w = menu_widgets;
    auto& view = engine::GameObject::Create("PhotoView").AddComponent<PhotoView>();
    auto& click = engine::GameObject::Create("PhotoAudio").AddComponent<engine::AudioSource>();
    click.clip = engine::Resources::LoadClip("ui/click");

    auto& camera = engine::GameObject::Create("PhotoCamera").AddComponent<engine::render::Camera>();
    camera.transform().SetLocalPosition(CAMERA_POSITION);
    camera.transform().SetLocalEulerAngles({CAMERA_PITCH, 0.0f, 0.0f});
    engine::GameObject::Create("PhotoLight").AddComponent<engine::render::DirectionalLight>().direction = LIGHT_DIRECTION;
    view.modelContainer = &engine::GameObject::Create("PhotoModel").transform();

    engine::GameObject& canvas = w::Canvas("Canvas");
    view.charNameLabel = &w::Label("CharNameLabel", canvas, {1000.0f, 120.0f}, {540.0f, 1760.0f}, "", 90.0f);
    auto& icon = w::Image("PoseIcon", canvas, {200.0f, 200.0f}, {540.0f, 575.0f}, nullptr);
    icon.raycastTarget = false;
    view.poseIcon = &icon;
    view.poseNameLabel = &w::Label("PoseNameLabel", canvas, {800.0f, 90.0f}, {540.0f, 400.0f}, "", 60.0f);
    auto& back = w::Button("BackButton", canvas, {360.0f, 120.0f}, {540.0f, 180.0f}, "BACK", &click);
    back.onClick.AddListener(view, &PhotoView::ReturnMenu_Click);
}

} // namespace game
