/*
 * Plain arithmetic for a horizontal carousel, turning a button index into a content offset and an
 * offset back into the nearest index. CentredX and IndexAt agree only when both get the same step.
 */
#include "game/components/ui/CarouselGeometry.h"

#include <algorithm>
#include <cmath>

namespace game::carousel {

int EdgePadding(float visibleWidth, float buttonWidth)
{
    return static_cast<int>(std::trunc(visibleWidth * 0.5f - buttonWidth * 0.5f));
}

float ButtonStep(engine::Vector2 buttonSize, float gap) { return buttonSize.x + gap; }

float CentredX(int index, float step) { return step * -static_cast<float>(index); }

int IndexAt(float contentX, float step, int buttonCount)
{
    if (buttonCount <= 0 || step == 0.0f || !std::isfinite(contentX)) return -1;
    const double v = std::fabs(static_cast<double>(contentX) / static_cast<double>(step));
    // Spelled out rather than left to the floating-point rounding mode.
    double whole = std::floor(v);
    const double rest = v - whole;
    // A tie goes to the even index: with step 100, offsets -150 and -250 both give 2.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    // Compared as doubles before the cast, because a huge offset would not fit an int.
    if (whole >= static_cast<double>(buttonCount - 1)) return buttonCount - 1;
    return static_cast<int>(whole);
}

int ClampIndex(int index, int buttonCount)
{
    if (buttonCount <= 0) return 0;
    return std::clamp(index, 0, buttonCount - 1);
}

} // namespace game::carousel
