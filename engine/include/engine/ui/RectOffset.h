// Padding inside a rect's edges, in whole canvas units.
#pragma once

namespace engine::ui {

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    friend constexpr bool operator==(const RectOffset&, const RectOffset&) = default;
};

} // namespace engine::ui
