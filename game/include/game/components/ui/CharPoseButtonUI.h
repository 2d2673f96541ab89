// One button of the pose carousel: the pose's icon and name on a background that tells heroes
// from monsters, named after the pose's identifier.
#pragma once

#include <string>
#include <vector>

#include "engine/resources/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/common/CommonData.h"
#include "game/common/CustomEvent.h"

namespace game {

class CharPoseButtonUI final : public engine::ComponentBase<CharPoseButtonUI> {
public:
    engine::ui::Image* background = nullptr;
    engine::ui::Image* poseIcon = nullptr;
    engine::ui::Label* poseNameText = nullptr;
    // Element 0 for ZEPHON characters, element 1 for every other type.
    std::vector<const engine::Sprite*> backgroundList;

    // Payload: element 0 the chosen button's object name (std::string). One channel for every
    // pose button.
    static inline EventChannel<CharPoseButtonUI, std::string> Select_Event;

    // Shows the pose; the bar has already named the button _poseID. A background list too short
    // for the character's type leaves the background as it is.
    void Setup(const std::string& _poseID, const std::string& _poseName, CommonData::CharType _charType,
        const engine::Sprite* _icon);
    // The tap handler: announces this button on Select_Event when someone listens.
    void SelectClick();

    void RemapReferences(const engine::ReferenceMap& map) override;
};

} // namespace game
