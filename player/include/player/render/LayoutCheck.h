// What a player would see wrong in the frame's layout: a panel, picture or text that leaves
// the window, or two texts over each other. Reads the shown UI as the UI pass draws it: texts
// by the extent of their lines, not their boxes; what a scroll view clips only as far as it
// shows; and a full-screen shade (a dialog's backdrop) covers whatever lies under it.
//
// Models count too: a model (the fighters, the showcase) that leaves the window, or a text
// laid over what a model draws, where no solid panel behind the text keeps it readable.
#pragma once

#include <string>
#include <vector>

#include "player/render/ModelOnScreen.h"

namespace engine {
class Engine;
}

namespace player {

class TextPainter;

// One line per problem, naming the objects by path; empty when the layout is sound. `models`:
// where the frame's models were drawn (WorldRenderer::lastModels()).
std::vector<std::string> CheckLayout(const engine::Engine& engine, TextPainter& text, float screenWidth, float screenHeight,
    const std::vector<ModelOnScreen>& models = {});

} // namespace player
