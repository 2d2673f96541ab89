/*
 * Builds UI objects with their usual components already set: a root canvas, plain rects, images
 * and labels. All but the canvas go through the Rect builder that takes a size and position, which
 * creates the object under its parent; Image and Label then add their component to it. The
 * returned reference lets the caller change whatever was preset.
 */
#include "engine/ui/WidgetBuilders.h"

#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui::build {

GameObject& Canvas(std::string name, const CanvasFit& fit)
{
    GameObject& canvas = GameObject::Create(std::move(name));
    canvas.AddComponent<RectTransform>(fit.referenceResolution, fit.pivot);
    // The type needs its ui:: prefix, since in this namespace the plain name finds the function.
    canvas.AddComponent<ui::Canvas>().sortingOrder = fit.sortingOrder;
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    scaler.referenceResolution = fit.referenceResolution;
    scaler.screenMatchMode = ScreenMatchMode::Expand;
    scaler.matchWidthOrHeight = fit.matchWidthOrHeight;
    canvas.AddComponent<GraphicRaycaster>();
    return canvas;
}

GameObject& Rect(std::string name, GameObject& parent, Vector2 size, Vector2 pos)
{
    GameObject& object = GameObject::Create(std::move(name), &parent);
    object.AddComponent<RectTransform>(size);
    // The position is local to the parent, so the object follows when the parent moves or is
    // scaled.
    object.transform().SetLocalPosition({pos.x, pos.y, 0.0f});
    return object;
}

GameObject& Rect(std::string name, GameObject& parent, const Place& place)
{
    return Rect(std::move(name), parent, place.size, place.pos);
}

ui::Image& Image(std::string name, GameObject& parent, Vector2 size, Vector2 pos, const Sprite* sprite, Color color)
{
    // The rect is in place before the image component is added to the same object.
    auto& image = Rect(std::move(name), parent, size, pos).AddComponent<ui::Image>();
    image.sprite = sprite;
    image.color = color;
    return image;
}

ui::Image& Image(std::string name, GameObject& parent, const Place& place, const Sprite* sprite, Color color)
{
    return Image(std::move(name), parent, place.size, place.pos, sprite, color);
}

ui::Label& Label(std::string name, GameObject& parent, Vector2 size, Vector2 pos, std::string text, float fontSize)
{
    auto& label = Rect(std::move(name), parent, size, pos).AddComponent<ui::Label>();
    // The text comes by value and is moved on, so a temporary string is not copied again.
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.alignment = TextAlignment::Center;
    // A label often lies over a button, and should not itself be the target of a tap meant for
    // what is beneath.
    label.raycastTarget = false;
    return label;
}

ui::Label& Label(std::string name, GameObject& parent, const Place& place, std::string text, float fontSize)
{
    return Label(std::move(name), parent, place.size, place.pos, std::move(text), fontSize);
}

} // namespace engine::ui::build
