// The root of a drawn UI tree. Canvases with a higher sorting order are drawn later, on top.
#pragma once

#include "engine/scene/Component.h"

namespace engine::ui {

enum class RenderMode { ScreenSpaceOverlay };

class Canvas final : public ComponentBase<Canvas> {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
};

} // namespace engine::ui
