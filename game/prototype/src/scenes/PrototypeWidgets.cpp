// The prototype scenes' UI builders.
#include "scenes/PrototypeWidgets.h"

#include "engine/core/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace prototype::widgets {
namespace {
constexpr float MATCH_HEIGHT = 1.0f;

// A rect whose anchors differ on either axis. PinChildren skips these, so a container already
// spread by SpreadOverScreen keeps its anchors when PinToScreen runs later.
bool Stretched(const engine::ui::RectTransform& rect)
{
    return rect.anchored() && (rect.anchorMin().x != rect.anchorMax().x || rect.anchorMin().y != rect.anchorMax().y);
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
        // Thirds meet at y 640 and 1280, and a child exactly on a boundary goes to the middle
        // band. A title at y 1600 gets band 1, a button at y 300 band 0.
        const float band = at.y > REFERENCE_RESOLUTION.y * 2.0f / 3.0f ? 1.0f : at.y < REFERENCE_RESOLUTION.y / 3.0f ? 0.0f : 0.5f;
        rect->SetAnchors({0.5f, band}, {0.5f, band});
        // Subtracting the anchor's own reference point keeps the child in place on the reference
        // screen: (540, 1600) becomes (0, -320) from the top centre. The result no longer counts
        // from the corner, so pinning the same child twice would misplace it.
        child->transform().SetLocalPosition({at.x - REFERENCE_RESOLUTION.x * 0.5f, at.y - band * REFERENCE_RESOLUTION.y, local.z});
    }
}
} // namespace

void PinToScreen(engine::GameObject& canvas) { PinChildren(canvas, {0.0f, 0.0f}); }

void SpreadOverScreen(engine::GameObject& container)
{
    auto* rect = container.GetComponent<engine::ui::RectTransform>();
    if (!rect) return;
    // Read before the reset below, since the children's positions count from this point. With the
    // container at (540, 300), a child at (-200, 0) is pinned as (340, 300).
    const engine::Vector3 at = container.transform().localPosition();
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    container.transform().SetLocalPosition({0.0f, 0.0f, at.z});
    PinChildren(container, {at.x, at.y});
}

engine::GameObject& Canvas(std::string name)
{
    return engine::ui::build::Canvas(std::move(name), {.referenceResolution = REFERENCE_RESOLUTION, .matchWidthOrHeight = MATCH_HEIGHT});
}

engine::ui::Button& Button(std::string name, engine::GameObject& parent, engine::Vector2 size, engine::Vector2 pos, const engine::Sprite* sprite, std::string text)
{
    auto& image = Image(std::move(name), parent, size, pos, sprite);
    auto& button = image.gameObject().AddComponent<engine::ui::Button>();
    button.targetGraphic = &image;
    // The caption covers the whole button at 0.4 of its height: 160 units give a font size of 64.
    if (!text.empty()) Label("Text", image.gameObject(), size, {0.0f, 0.0f}, std::move(text), size.y * 0.4f);
    return button;
}

const engine::Sprite* Sprite(std::string_view name)
{
    return engine::Resources::LoadSprite("prototype/" + std::string(name));
}

engine::ui::Button& Button(std::string name, engine::GameObject& parent, const Place& place, const engine::Sprite* sprite, std::string text)
{
    return Button(std::move(name), parent, place.size, place.pos, sprite, std::move(text));
}

} // namespace prototype::widgets
