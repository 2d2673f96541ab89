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

namespace game::menu_widgets {

// The reference layout of every menu canvas: a portrait phone, expanded to fit any screen.
inline constexpr engine::Vector2 REFERENCE_RESOLUTION{1080.0f, 1920.0f};

// A screen-space canvas; its rect's lower-left corner is the canvas origin.
engine::GameObject& Canvas(std::string name, int sortingOrder = 0);
// A full-screen panel under the canvas, its pivot at the screen's centre.
engine::GameObject& Panel(std::string name, engine::GameObject& canvas);
// An object with a rect of size, its pivot at pos from the parent's pivot.
engine::GameObject& Rect(std::string name, engine::GameObject& parent, engine::Vector2 size, engine::Vector2 pos);
engine::ui::Image& Image(std::string name, engine::GameObject& parent, engine::Vector2 size, engine::Vector2 pos,
    const engine::Sprite* sprite, engine::Color color = {});
engine::ui::Label& Label(std::string name, engine::GameObject& parent, engine::Vector2 size, engine::Vector2 pos,
    std::string text, float fontSize);

// A button drawn by its own image, with a caption when text is not empty, that plays the click
// of clickSound (none when null) before its listeners run.
engine::ui::Button& Button(std::string name, engine::GameObject& parent, engine::Vector2 size, engine::Vector2 pos,
    std::string text, engine::AudioSource* clickSound, const engine::Sprite* sprite = nullptr);
// Gives an existing button the scene's click sound.
void AddClickSound(engine::GameObject& buttonObject, engine::AudioSource* clickSound);

} // namespace game::menu_widgets
