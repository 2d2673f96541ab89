// Both sides show their health as a row of icons: opaque for each point left, clear beyond.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/ui/Image.h"

namespace prototype {

inline void ShowHealthIcons(const std::vector<engine::ui::Image*>& icons, int health)
{
    constexpr engine::Color SHOWN{1.0f, 1.0f, 1.0f, 1.0f};
    constexpr engine::Color CLEAR{1.0f, 1.0f, 1.0f, 0.0f};
    for (std::size_t i = 0; i < icons.size(); ++i)
        if (icons[i]) icons[i]->color = static_cast<int>(i) < health ? SHOWN : CLEAR;
}

} // namespace prototype
