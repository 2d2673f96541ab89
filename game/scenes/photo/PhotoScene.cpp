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

void BuildPhotoScene(engine::Engine& engine)
{
    (void)engine;
    namespace w = menu_widgets;
    auto& view = engine::GameObject::Create("PhotoView").AddComponent<PhotoView>();
    auto& click = engine::GameObject::Create("PhotoAudio").AddComponent<engine::AudioSource>();
    click.clip = engine::Resources::LoadClip("ui/click");

    auto& camera = engine::GameObject::Create("PhotoCamera").AddComponent<engine::render::Camera>();
    camera.transform().SetLocalPosition({0.0f, 1.3f, -4.2f});
    camera.transform().SetLocalEulerAngles({6.0f, 0.0f, 0.0f});
    engine::GameObject::Create("PhotoLight").AddComponent<engine::render::DirectionalLight>();
    view.modelContainer = &engine::GameObject::Create("PhotoModel").transform();

    engine::GameObject& canvas = w::Canvas("Canvas");
    view.charNameLabel = &w::Label("CharNameLabel", canvas, {1000.0f, 120.0f}, {540.0f, 1760.0f}, "", 90.0f);
    auto& icon = w::Image("PoseIcon", canvas, {220.0f, 220.0f}, {540.0f, 440.0f}, nullptr);
    icon.raycastTarget = false;
    view.poseIcon = &icon;
    view.poseNameLabel = &w::Label("PoseNameLabel", canvas, {800.0f, 90.0f}, {540.0f, 280.0f}, "", 60.0f);
    auto& back = w::Button("BackButton", canvas, {360.0f, 120.0f}, {540.0f, 120.0f}, "BACK", &click);
    back.onClick.AddListener(view, &PhotoView::ReturnMenu_Click);
}

} // namespace game
