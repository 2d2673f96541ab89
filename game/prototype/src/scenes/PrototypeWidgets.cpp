// The prototype scenes' UI builders.
#include "scenes/PrototypeWidgets.h"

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

bool Stretched(const engine::ui::RectTransform& rect)
{
    return rect.anchored && (rect.anchorMin.x != rect.anchorMax.x || rect.anchorMin.y != rect.anchorMax.y);
}

// Pins the children of parent whose positions count from origin, in reference units from the
// reference screen's lower-left corner.
void PinChildren(engine::GameObject& parent, engine::Vector2 origin)
{
    for (const auto& child : parent.children()) {
        auto* rect = child->GetComponent<engine::ui::RectTransform>();
        if (!rect || Stretched(*rect)) continue;
        const engine::Vector3 local = child->transform().localPosition();
        const engine::Vector2 at{origin.x + local.x, origin.y + local.y};
        const float band = at.y > REFERENCE_RESOLUTION.y * 2.0f / 3.0f ? 1.0f : at.y < REFERENCE_RESOLUTION.y / 3.0f ? 0.0f : 0.5f;
        rect->SetAnchors({0.5f, band}, {0.5f, band});
        child->transform().SetLocalPosition({at.x - REFERENCE_RESOLUTION.x * 0.5f, at.y - band * REFERENCE_RESOLUTION.y, local.z});
    }
}
} // namespace

void PinToScreen(engine::GameObject& canvas) { PinChildren(canvas, {0.0f, 0.0f}); }

void SpreadOverScreen(engine::GameObject& container)
{
    auto* rect = container.GetComponent<engine::ui::RectTransform>();
    if (!rect) return;
    const engine::Vector3 at = container.transform().localPosition();
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    container.transform().SetLocalPosition({0.0f, 0.0f, at.z});
    PinChildren(container, {at.x, at.y});
}

engine::GameObject& Canvas(std::string name)
{
    engine::GameObject& canvas = engine::GameObject::Create(std::move(name));
    canvas.AddComponent<engine::ui::RectTransform>(REFERENCE_RESOLUTION, engine::Vector2{0.0f, 0.0f});
    canvas.AddComponent<engine::ui::Canvas>();
    auto& scaler = canvas.AddComponent<engine::ui::CanvasScaler>();
    scaler.referenceResolution = REFERENCE_RESOLUTION;
    scaler.screenMatchMode = engine::ui::ScreenMatchMode::Expand;
    scaler.matchWidthOrHeight = MATCH_HEIGHT;
    canvas.AddComponent<engine::ui::GraphicRaycaster>();
    return canvas;
}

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
    label.raycastTarget = false;
    return label;
}

engine::ui::Button& Button(std::string name, engine::GameObject& parent, engine::Vector2 size, engine::Vector2 pos, const engine::Sprite* sprite, std::string text)
{
    auto& image = Image(std::move(name), parent, size, pos, sprite);
    auto& button = image.gameObject().AddComponent<engine::ui::Button>();
    button.targetGraphic = &image;
    if (!text.empty()) Label("Text", image.gameObject(), size, {0.0f, 0.0f}, std::move(text), size.y * 0.4f);
    return button;
}

const engine::Sprite* Sprite(std::string_view name)
{
    return engine::Resources::LoadSprite("prototype/" + std::string(name));
}

engine::GameObject& Rect(std::string name, engine::GameObject& parent, const Place& place)
{
    return Rect(std::move(name), parent, place.size, place.pos);
}

engine::ui::Image& Image(std::string name, engine::GameObject& parent, const Place& place, const engine::Sprite* sprite)
{
    return Image(std::move(name), parent, place.size, place.pos, sprite);
}

engine::ui::Label& Label(std::string name, engine::GameObject& parent, const Place& place, std::string text, float fontSize)
{
    return Label(std::move(name), parent, place.size, place.pos, std::move(text), fontSize);
}

engine::ui::Button& Button(std::string name, engine::GameObject& parent, const Place& place, const engine::Sprite* sprite, std::string text)
{
    return Button(std::move(name), parent, place.size, place.pos, sprite, std::move(text));
}

} // namespace prototype::widgets
