// One button of the character carousel: the entry's avatar, named after the entry's identifier.
#pragma once

#include <string>

#include "engine/resources/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "game/common/CustomEvent.h"

namespace game {

class CharButtonUI final : public engine::ComponentBase<CharButtonUI> {
public:
    engine::ui::Image* icon = nullptr;

    // Payload: element 0 the chosen button's object name (std::string). One channel for every
    // character button.
    static inline EventChannel<CharButtonUI, std::string> Select_Event;

    // Names the button's object _id and shows _icon.
    void Setup(const std::string& _id, const engine::Sprite* _icon);
    // The tap handler: announces this button on Select_Event when someone listens.
    void SelectClick();

    void RemapReferences(const engine::ReferenceMap& map) override;
};

} // namespace game
