// Per-character sprite arrays are scene configuration: a short one leaves the picture as it
// was instead of reading past its end.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/resources/Sprite.h"
#include "engine/ui/Image.h"

namespace prototype {

inline void SetSprite(engine::ui::Image* image, const std::vector<const engine::Sprite*>& sprites, int character)
{
    if (!image || character < 0 || static_cast<std::size_t>(character) >= sprites.size()) return;
    image->sprite = sprites[static_cast<std::size_t>(character)];
}

} // namespace prototype
