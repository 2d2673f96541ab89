#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

float CanvasScaler::ScaleFactor(float screenWidth, float screenHeight) const
{
    // An unusable size gives a neutral 1, which also keeps zero out of the divisions and
    // logarithms.
    if (screenWidth <= 0.0f || screenHeight <= 0.0f || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f)
        return 1.0f;
    const float byWidth = screenWidth / referenceResolution.x;
    const float byHeight = screenHeight / referenceResolution.y;
    switch (screenMatchMode) {
    // For a 1600x900 screen and an 800x600 reference the ratios are 2 and 1.5: Expand takes 1.5,
    // so the whole reference fits, and Shrink takes 2.
    case ScreenMatchMode::Expand: return std::min(byWidth, byHeight);
    case ScreenMatchMode::Shrink: return std::max(byWidth, byHeight);
    case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Blended in log space so that doubling one side and halving the other cancel out.
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Ratios 2 and 0.5 with match 0.5 give 1 + (-1 - 1) * 0.5 = 0, so a scale of 1.
    const float logScale = std::log2(byWidth) + (std::log2(byHeight) - std::log2(byWidth)) * match;
    return std::exp2(logScale);
}

CanvasScaler::Fit CanvasScaler::Wanted(float screenWidth, float screenHeight) const
{
    const Engine* engine = gameObject().engine();
    return {screenWidth, screenHeight, referenceResolution, screenMatchMode, matchWidthOrHeight, engine ? engine->layoutVersion() : 0};
}

void CanvasScaler::Apply(float screenWidth, float screenHeight)
{
    if (fitted_ && Wanted(screenWidth, screenHeight) == fit_) return;
    scaleFactor_ = ScaleFactor(screenWidth, screenHeight);
    if (screenWidth <= 0.0f || screenHeight <= 0.0f) return; // a minimised window keeps the last layout
    if (auto* rect = gameObject().GetComponent<RectTransform>()) {
        rect->SetSize({screenWidth / scaleFactor_, screenHeight / scaleFactor_});
        rect->ResolveAnchors();
    }
    // Read after the fit, which itself counts as a change of the layout.
    fit_ = Wanted(screenWidth, screenHeight);
    fitted_ = true;
}

} // namespace engine::ui
