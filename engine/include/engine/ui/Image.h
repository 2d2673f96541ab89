// A picture on a canvas: a sprite drawn in the object's rect, tinted by the graphic's colour.
#pragma once

#include "engine/resources/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class Image final : public ComponentBase<Image, Graphic> {
public:
    const Sprite* sprite = nullptr; // an asset; the asset store owns it. Null draws a flat colour.
};

} // namespace engine::ui
