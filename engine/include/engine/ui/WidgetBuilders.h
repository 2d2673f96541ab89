// The few builders every scene's interface is made of: a screen-space canvas fitted to a
// reference screen, and rects, images and labels placed under a parent. Scenes build their own
// widgets (buttons with their sounds, toasts) from these.
#pragma once

#include <string>

#include "engine/math/Vector.h"
#include "engine/resources/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace engine::ui::build {

// A place in a scene's layout table: a size and the pivot's offset from the parent's pivot, in
// reference units.
struct Place {
    Vector2 size;
    Vector2 pos;
};

// How a canvas fits the real screen: the reference screen its layout is written for, how much
// the height counts against the width (0 width, 1 height), its order among canvases and where
// in its rect its children count from (the lower-left corner unless set).
struct CanvasFit {
    Vector2 referenceResolution;
    float matchWidthOrHeight = 0.0f;
    int sortingOrder = 0;
    Vector2 pivot{0.0f, 0.0f};
};

// A screen-space canvas that expands to fit any screen and catches taps.
GameObject& Canvas(std::string name, const CanvasFit& fit);
// An object with a rect of size, its pivot at pos from the parent's pivot.
GameObject& Rect(std::string name, GameObject& parent, Vector2 size, Vector2 pos);
GameObject& Rect(std::string name, GameObject& parent, const Place& place);
// An image of the sprite (a flat colour when null), tinted by color.
ui::Image& Image(std::string name, GameObject& parent, Vector2 size, Vector2 pos, const Sprite* sprite, Color color = {});
ui::Image& Image(std::string name, GameObject& parent, const Place& place, const Sprite* sprite, Color color = {});
// A centred label that lets taps through to what lies under it.
ui::Label& Label(std::string name, GameObject& parent, Vector2 size, Vector2 pos, std::string text, float fontSize);
ui::Label& Label(std::string name, GameObject& parent, const Place& place, std::string text, float fontSize);

} // namespace engine::ui::build
