// The prototype scenes' UI builders.
#include "game/scenes/prototype/PrototypeWidgets.h"

#include "engine/core/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"

namespace prototype::widgets {
namespace {
constexpr engine::Vector2 REFERENCE_RESOLUTION{1080.0f, 1920.0f};
constexpr float MATCH_HEIGHT = 1.0f;
} // namespace

// Builds a root object, with no parent. Component types are written with engine::ui:: throughout,
// because Canvas, Image, Label and Button alone name the builder functions in this namespace.
engine::GameObject& Canvas(std::string name)
{
    engine::GameObject& canvas = engine::GameObject::Create(std::move(name));
    canvas.AddComponent<engine::ui::RectTransform>(REFERENCE_RESOLUTION, engine::Vector2{0.0f, 0.0f});
    canvas.AddComponent<engine::ui::Canvas>();
    auto& scaler = canvas.AddComponent<engine::ui::CanvasScaler>();
    // The rect and the scaler share one resolution, so sizes and positions given to the other
    // builders are in units of the 1080 by 1920 layout.
    scaler.referenceResolution = REFERENCE_RESOLUTION;
    scaler.screenMatchMode = engine::ui::ScreenMatchMode::Expand;
    scaler.matchWidthOrHeight = MATCH_HEIGHT;
    canvas.AddComponent<engine::ui::GraphicRaycaster>();
    return canvas;
}

// Every other widget starts from this builder: Image and Label add their component to its object,
// and Button goes through Image.
engine::GameObject& Rect(std::string name, engine::GameObject& parent, engine::Vector2 size, engine::Vector2 pos)
{
    engine::GameObject& object = engine::GameObject::Create(std::move(name), &parent);
    object.AddComponent<engine::ui::RectTransform>(size);
    object.transform().SetLocalPosition({pos.x, pos.y, 0.0f});
    return object;
}

engine::ui::Image& Image(std::string name, engine::GameObject& parent, engine::Vector2 size, engine::Vector2 pos, const engine::Sprite* sprite)
{
    auto& image = Rect(std::move(name), parent, size, pos).AddComponent<engine::ui::Image>();
    image.sprite = sprite;
    return image;
}

engine::ui::Label& Label(std::string name, engine::GameObject& parent, engine::Vector2 size, engine::Vector2 pos, std::string text, float fontSize)
{
    auto& label = Rect(std::move(name), parent, size, pos).AddComponent<engine::ui::Label>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.alignment = engine::ui::TextAlignment::Center;
    // A caption lies over its button, so it must not catch the tap meant for the image beneath.
    label.raycastTarget = false;
    return label;
}

engine::ui::Button& Button(std::string name, engine::GameObject& parent, engine::Vector2 size, engine::Vector2 pos, const engine::Sprite* sprite, std::string text)
{
    auto& image = Image(std::move(name), parent, size, pos, sprite);
    auto& button = image.gameObject().AddComponent<engine::ui::Button>();
    // The button sits on the same object as its image and uses that image as its graphic.
    button.targetGraphic = &image;
    // The caption fills the button, with a font of 40% of its height: a 160 high button gets size
    // 64.
    if (!text.empty()) Label("Text", image.gameObject(), size, {0.0f, 0.0f}, std::move(text), size.y * 0.4f);
    return button;
}

const engine::Sprite* Sprite(std::string_view name)
{
    // The view is copied into a string first, since a literal and a string_view can not be joined
    // with +.
    return engine::Resources::LoadSprite("prototype/" + std::string(name));
}

} // namespace prototype::widgets
