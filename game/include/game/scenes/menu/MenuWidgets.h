// Small builders for the menu and photo scenes' UI: a portrait canvas, rects, images, labels and
// buttons that click with the scene's sound.
#pragma once

#include <functional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/math/Vector.h"
#include "engine/resources/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetBuilders.h"

namespace game::menu_widgets {

// The reference layout of every menu canvas: a portrait phone, expanded to fit any screen.
inline constexpr engine::Vector2 REFERENCE_RESOLUTION{1080.0f, 1920.0f};

// The menu's two dark colours: an opaque plate (a frame, a page, a notice) and the darker well
// set into one (a bar's track, a text field).
inline const engine::Color PLATE{0.09f, 0.11f, 0.2f, 1.0f};
inline const engine::Color WELL{0.04f, 0.05f, 0.1f, 1.0f};

// Rects, images and labels at a size and position, or at a place of a layout table.
using engine::ui::build::Place;
using engine::ui::build::Rect;
using engine::ui::build::Image;
using engine::ui::build::Label;

// A screen-space canvas; its rect's lower-left corner is the canvas origin.
engine::GameObject& Canvas(std::string name, int sortingOrder = 0);
// A full-screen panel under the canvas, stretched with it, its pivot at the screen's centre: its
// children count from the centre of whatever screen the canvas fills.
engine::GameObject& Panel(std::string name, engine::GameObject& canvas);
// Where a rect hangs from its parent: the pivot's point of the parent rect, in [0, 1].
inline constexpr engine::Vector2 TOP{0.5f, 1.0f};
inline constexpr engine::Vector2 BOTTOM{0.5f, 0.0f};
inline constexpr engine::Vector2 LEFT{0.0f, 0.5f};
inline constexpr engine::Vector2 RIGHT{1.0f, 0.5f};
// Hangs the object's rect from that point of its parent's rect, its local position counting
// from there.
engine::GameObject& AnchorAt(engine::GameObject& object, engine::Vector2 point);
// Stretches the object's rect across its parent's width, hung at height `y` of it (0 bottom, 1
// top).
engine::GameObject& StretchAcross(engine::GameObject& object, float y);
// Hangs an object placed from its parent's centre (on the reference layout, where the parent is
// referenceParentHeight tall) from the parent's top (1) or bottom (0) edge instead, at the same
// place on the reference screen: on a taller screen it keeps to that edge.
engine::GameObject& PinToEdge(engine::GameObject& object, float edge, float referenceParentHeight);
// Stretches the object's rect with its parent's height, keeping its width and what it leaves
// of the reference height: on the reference screen it is as it was, on a taller one taller.
engine::GameObject& StretchTall(engine::GameObject& object, float referenceParentHeight);
// A rect of the reference layout's size at the screen's centre that a 3D camera fits its
// picture to, so the world grows and moves with the interface over it.
engine::GameObject& ViewFrame(std::string name, engine::GameObject& canvas);

// The names of the parts these builders make inside a widget: a button's caption, a toast's
// message and icon.
inline constexpr char CAPTION[] = "Text";
inline constexpr char TOAST_TEXT[] = "Text";
inline constexpr char TOAST_ICON[] = "Icon";

// A button drawn by its own image, with a caption when text is not empty, that plays the click
// of clickSound (none when null) before its listeners run.
engine::ui::Button& Button(std::string name, engine::GameObject& parent, engine::Vector2 size, engine::Vector2 pos,
    std::string text, engine::AudioSource* clickSound, const engine::Sprite* sprite = nullptr);
engine::ui::Button& Button(std::string name, engine::GameObject& parent, const Place& place, std::string text,
    engine::AudioSource* clickSound, const engine::Sprite* sprite = nullptr);
// A short confirmation (ToastUI): a dark rounded plate with an icon and a message, hidden.
engine::GameObject& Toast(std::string name, engine::GameObject& parent, engine::Vector2 size, engine::Vector2 pos,
    float fontSize);
// Gives an existing button the scene's click sound.
void AddClickSound(engine::GameObject& buttonObject, engine::AudioSource* clickSound);

} // namespace game::menu_widgets
