// The feedback board's dismissal.
#include "views/menu/FeedbackBoardUI.h"

#include "engine/scene/GameObject.h"

namespace game {

void FeedbackBoardUI::Close_Click() { gameObject().SetActive(false); }

} // namespace game
