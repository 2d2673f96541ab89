// The menu scenes' UI builders.
#include "game/scenes/menu/MenuWidgets.h"

#include "engine/core/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "components/ui/ToastUI.h"
#include "game/scenes/TypeScale.h"
#include "game/views/menu/SoundButton.h"

namespace game::menu_widgets {

namespace {
const engine::Sprite* ButtonSprite() { return engine::Resources::LoadSprite("ui/button"); }
} // namespace

engine::GameObject& Canvas(std::string name, int sortingOrder)
{
    return engine::ui::build::Canvas(std::move(name), {.referenceResolution = REFERENCE_RESOLUTION, .sortingOrder = sortingOrder});
}

// Made at the reference size first, then anchored to the parent's corners so that it follows the
// canvas when the screen has another shape.
engine::GameObject& Panel(std::string name, engine::GameObject& canvas)
{
    engine::GameObject& panel = Rect(std::move(name), canvas, REFERENCE_RESOLUTION, {0.0f, 0.0f});
    panel.GetComponent<engine::ui::RectTransform>()->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    return panel;
}

engine::GameObject& AnchorAt(engine::GameObject& object, engine::Vector2 point)
{
    // Both anchors on one point keep the object's size fixed and measure its position from that
    // point; an object without a RectTransform comes back unchanged.
    if (auto* rect = object.GetComponent<engine::ui::RectTransform>()) rect->SetAnchors(point, point);
    return object;
}

engine::GameObject& StretchAcross(engine::GameObject& object, float y)
{
    if (auto* rect = object.GetComponent<engine::ui::RectTransform>()) {
        // The height is read before the anchors change and handed back as the size, because two
        // anchors at the same y give no height of their own; the width comes wholly from the
        // parent.
        const float height = rect->size().y;
        rect->SetAnchors({0.0f, y}, {1.0f, y}, {0.0f, height});
    }
    return object;
}

// Turns a position measured from the parent's middle into one measured from the edge, leaving the
// object where it was at the reference height. With a parent 1000 high and edge 1, a y of 400
// becomes 400 - 0.5 * 1000 = -100, which is 100 below the top.
engine::GameObject& PinToEdge(engine::GameObject& object, float edge, float referenceParentHeight)
{
    auto* rect = object.GetComponent<engine::ui::RectTransform>();
    if (!rect) return object;
    const engine::Vector3 at = object.transform().localPosition();
    rect->SetAnchors({0.5f, edge}, {0.5f, edge});
    object.transform().SetLocalPosition({at.x, at.y - (edge - 0.5f) * referenceParentHeight, at.z});
    return object;
}

engine::GameObject& StretchTall(engine::GameObject& object, float referenceParentHeight)
{
    if (auto* rect = object.GetComponent<engine::ui::RectTransform>()) {
        const engine::Vector2 size = rect->size();
        // The height is stored as a difference from the parent's: 800 in a reference parent of
        // 1000 gives -200, so the object stays 200 shorter than its parent at any height.
        rect->SetAnchors({0.5f, 0.0f}, {0.5f, 1.0f}, {size.x, size.y - referenceParentHeight});
    }
    return object;
}

engine::GameObject& ViewFrame(std::string name, engine::GameObject& canvas)
{
    return AnchorAt(Rect(std::move(name), canvas, REFERENCE_RESOLUTION, {0.0f, 0.0f}), {0.5f, 0.5f});
}

engine::GameObject& Toast(std::string name, engine::GameObject& parent, engine::Vector2 size, engine::Vector2 pos,
    float fontSize)
{
    engine::GameObject& plate = Image(std::move(name), parent, size, pos, engine::Resources::LoadSprite("ui/panel")).gameObject();
    plate.GetComponent<engine::ui::Image>()->raycastTarget = false;
    auto& toast = plate.AddComponent<ToastUI>();
    // The same margin lies left of the icon, between icon and text, and right of the text, hence
    // the three margins taken from the text's width. A plate of 620 by 130 gives an icon of 91,
    // margins of 19.5 and a text 470.5 wide centred at x 55.25.
    const float iconSide = size.y * 0.7f;
    const float margin = (size.y - iconSide) * 0.5f;
    auto& icon = Image(TOAST_ICON, plate, {iconSide, iconSide}, {-size.x * 0.5f + margin + iconSide * 0.5f, 0.0f}, nullptr);
    icon.raycastTarget = false;
    toast.icon = &icon;
    toast.messageText = &Label(TOAST_TEXT, plate, {size.x - iconSide - 3.0f * margin, size.y}, {(iconSide + margin) * 0.5f, 0.0f}, "", fontSize);
    plate.SetActive(false);
    return plate;
}

engine::ui::Button& Button(std::string name, engine::GameObject& parent, engine::Vector2 size, engine::Vector2 pos,
    std::string text, engine::AudioSource* clickSound, const engine::Sprite* sprite)
{
    auto& image = Image(std::move(name), parent, size, pos, sprite ? sprite : ButtonSprite());
    auto& button = image.gameObject().AddComponent<engine::ui::Button>();
    button.targetGraphic = &image;
    // An empty text makes no caption child at all, so code that looks up CAPTION under the button
    // needs a button built with some text.
    if (!text.empty()) Label(CAPTION, image.gameObject(), size, {0.0f, 0.0f}, std::move(text), type_scale::CaptionFor(size.y));
    AddClickSound(image.gameObject(), clickSound);
    return button;
}

engine::ui::Button& Button(std::string name, engine::GameObject& parent, const Place& place, std::string text,
    engine::AudioSource* clickSound, const engine::Sprite* sprite)
{
    return Button(std::move(name), parent, place.size, place.pos, std::move(text), clickSound, sprite);
}

void AddClickSound(engine::GameObject& buttonObject, engine::AudioSource* clickSound)
{
    // A button that already has a SoundButton keeps it and its sound; the clickSound given here is
    // then ignored.
    if (buttonObject.GetComponent<SoundButton>()) return;
    buttonObject.AddComponent<SoundButton>().audio = clickSound;
}

} // namespace game::menu_widgets
