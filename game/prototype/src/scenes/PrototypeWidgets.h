// Small builders for the prototype scenes' UI: rects, images, labels and buttons under a canvas.
//
// The menu's builders (game/scenes/menu/MenuWidgets.h) make rects, images and labels the same
// way. The prototype stands beside the game and shares only the characters' looks with it, so it
// keeps its own few lines rather than reach into the game or put UI builders in the looks.
#pragma once

#include <string>
#include <string_view>

#include "engine/math/Vector.h"
#include "engine/resources/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace prototype::widgets {

// A place on the canvas: a size and the pivot's offset from the parent's pivot, in reference
// units (the 1080 x 1920 portrait screen, y up; the canvas's own children count from its
// lower-left corner). Scenes keep their places in a layout table per panel.
struct Place {
    engine::Vector2 size;
    engine::Vector2 pos;
};

// A screen-space canvas laid out for a portrait phone.
engine::GameObject& Canvas(std::string name);
// An object with a rect of size, its pivot at pos from the parent's pivot.
engine::GameObject& Rect(std::string name, engine::GameObject& parent, engine::Vector2 size, engine::Vector2 pos);
engine::ui::Image& Image(std::string name, engine::GameObject& parent, engine::Vector2 size, engine::Vector2 pos, const engine::Sprite* sprite);
engine::ui::Label& Label(std::string name, engine::GameObject& parent, engine::Vector2 size, engine::Vector2 pos, std::string text, float fontSize);
// A button drawn by its own image, with a caption when text is not empty.
engine::ui::Button& Button(std::string name, engine::GameObject& parent, engine::Vector2 size, engine::Vector2 pos, const engine::Sprite* sprite, std::string text = {});
// The same builders at a place of a layout table.
engine::GameObject& Rect(std::string name, engine::GameObject& parent, const Place& place);
engine::ui::Image& Image(std::string name, engine::GameObject& parent, const Place& place, const engine::Sprite* sprite);
engine::ui::Label& Label(std::string name, engine::GameObject& parent, const Place& place, std::string text, float fontSize);
engine::ui::Button& Button(std::string name, engine::GameObject& parent, const Place& place, const engine::Sprite* sprite, std::string text = {});
// Hangs every child of the canvas, placed on the 1080 x 1920 reference screen, from the real
// screen's middle column and from the third it lies in: the top, the middle or the bottom. On
// a screen of another shape the controls stay by the edges they were put at, centred across.
// Call it once the canvas is built.
void PinToScreen(engine::GameObject& canvas);
// Stretches a container of the canvas over the whole screen, its children pinned one by one as
// PinToScreen pins the canvas's: for a group whose parts belong to different edges.
void SpreadOverScreen(engine::GameObject& container);
// A sprite of the prototype's own set, "prototype/<name>".
const engine::Sprite* Sprite(std::string_view name);

} // namespace prototype::widgets
