// Small builders for the prototype scenes' UI: a portrait canvas, buttons, and the engine's rects,
// images and labels.
#pragma once

#include <string>
#include <string_view>

#include "engine/math/Vector.h"
#include "engine/resources/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetBuilders.h"

namespace prototype::widgets {

// Places are in reference units of the 1080 x 1920 portrait screen, y up; the canvas's own
// children count from its lower-left corner. Scenes keep their places in a layout table per
// panel.
inline constexpr engine::Vector2 REFERENCE_RESOLUTION{1080.0f, 1920.0f};
using engine::ui::build::Place;
using engine::ui::build::Rect;
using engine::ui::build::Image;
using engine::ui::build::Label;

// A screen-space canvas laid out for a portrait phone.
engine::GameObject& Canvas(std::string name);
// A button drawn by its own image, with a caption when text is not empty.
engine::ui::Button& Button(std::string name, engine::GameObject& parent, engine::Vector2 size, engine::Vector2 pos, const engine::Sprite* sprite, std::string text = {});
// The same at a place of a layout table.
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
