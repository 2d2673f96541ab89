// The pose carousel: one button per pose of the character on display, with the character
// carousel's dragging, snapping and stepping; every selection is announced on PoseSelect_Event.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/common/CustomEvent.h"
#include "game/components/ui/CarouselBar.h"
#include "game/components/ui/CharPoseButtonUI.h"

namespace game {

// Scroll view, visible area, content, index, snapping state, sizes and the moves along the
// strip come from CarouselBar, as for the character carousel.
class CharPoseSelectBarUI final
    : public engine::ComponentBase<CharPoseSelectBarUI, CarouselBar<CharPoseSelectBarUI, CharPoseButtonUI>> {
public:
    CharPoseButtonUI* charPoseButtonUI = nullptr;      // the template, copied per pose; never shown
    std::vector<CharPoseButtonUI*> charPoseButtonList; // left to right; objContainer's children

    // Payload: element 0 the selected pose's identifier (std::string).
    static inline EventChannel<CharPoseSelectBarUI, std::string> PoseSelect_Event;

    // Rebuilds the strip with the poses of _charID and selects the first; a character without
    // poses leaves the strip empty and selects nothing.
    void Setup(const std::string& _charID);
    // Every selection ends here: obj[0] is the chosen button's name.
    void CharPoseButtonUI_Select_Event(const Payload* obj);

protected:
    void Start() override;

private:
    friend class CarouselBar<CharPoseSelectBarUI, CharPoseButtonUI>;
    CharPoseButtonUI*& TemplateButton() { return charPoseButtonUI; }
    std::vector<CharPoseButtonUI*>& ButtonList() { return charPoseButtonList; }
    void Announce(const std::string& _id);
};

} // namespace game
