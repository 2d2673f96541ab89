// A short confirmation that shows over the screen for a moment and goes by itself: a message,
// with a picture of what it is about when there is one. Showing it again restarts its time.
#pragma once

#include <string>

#include "engine/resources/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace game {

class ToastUI final : public engine::ComponentBase<ToastUI> {
public:
    engine::ui::Label* messageText = nullptr;
    engine::ui::Image* icon = nullptr; // hidden when a message comes without a picture
    float duration = 2.0f;             // seconds of game time on screen

    void Show(const std::string& _message, const engine::Sprite* _icon = nullptr);

    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    engine::Sequence HideLater();
};

} // namespace game
