// Dismisses the feedback board: the main view only ever shows it, and the player closes it with
// the board's close button or a tap anywhere on the board.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class FeedbackBoardUI final : public engine::ComponentBase<FeedbackBoardUI> {
public:
    // Hides the board this component sits on.
    void Close_Click();
};

} // namespace game
