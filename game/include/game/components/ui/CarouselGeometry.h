// The arithmetic both carousels share: edge padding, button spacing, which button a scroll
// position stands on, and clamped steps.
#pragma once

#include "engine/math/Vector.h"

namespace game::carousel {

// How long the strip takes to pull the selected button to the centre.
inline constexpr float SNAP_SECONDS = 0.5f;

// Left and right padding that puts button 0's centre half the visible width from the content's
// left edge: W/2 - w/2, truncated toward zero (the layout group takes whole units).
int EdgePadding(float visibleWidth, float buttonWidth);

// Distance between neighbouring button centres: button width plus spacing.
float ButtonStep(engine::Vector2 buttonSize, float gap);

// Content local x at which button `index` stands in the centre.
float CentredX(int index, float step);

// The button whose centre is nearest to the centre for content local x: |x / step| rounded to
// the nearest whole number, halves to the even one. A position past the last button (the strip
// pulled beyond its end) names the last button; -1 for an empty strip or a zero step.
int IndexAt(float contentX, float step, int buttonCount);

// index clamped to the strip: 0 to buttonCount - 1 (0 for an empty strip).
int ClampIndex(int index, int buttonCount);

} // namespace game::carousel
