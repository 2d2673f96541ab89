// Small builders for the prototype scenes' UI: rects, images, labels and buttons under a canvas.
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

// A screen-space canvas laid out for a portrait phone.
engine::GameObject& Canvas(std::string name);
// An object with a rect of size, its pivot at pos from the parent's pivot.
engine::GameObject& Rect(std::string name, engine::GameObject& parent, engine::Vector2 size, engine::Vector2 pos);
engine::ui::Image& Image(std::string name, engine::GameObject& parent, engine::Vector2 size, engine::Vector2 pos, const engine::Sprite* sprite);
engine::ui::Label& Label(std::string name, engine::GameObject& parent, engine::Vector2 size, engine::Vector2 pos, std::string text, float fontSize);
// A button drawn by its own image, with a caption when text is not empty.
engine::ui::Button& Button(std::string name, engine::GameObject& parent, engine::Vector2 size, engine::Vector2 pos, const engine::Sprite* sprite, std::string text = {});
// A sprite of the prototype's own set, "prototype/<name>".
const engine::Sprite* Sprite(std::string_view name);

} // namespace prototype::widgets
