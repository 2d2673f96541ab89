// The character carousel: one button per roster entry the player can see, dragged or stepped,
// always snapping so that the selected button stands in the centre; every selection is
// announced on CharSelect_Event.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/common/CustomEvent.h"
#include "game/components/ui/CarouselBar.h"
#include "game/components/ui/CharButtonUI.h"

namespace game {

// Scroll view, visible area, content, index, snapping state, sizes and the moves along the
// strip come from CarouselBar.
class CharSelectBarUI final : public engine::ComponentBase<CharSelectBarUI, CarouselBar<CharSelectBarUI, CharButtonUI>> {
public:
    CharButtonUI* charButtonUI = nullptr;      // the template, copied per entry; never shown
    std::vector<CharButtonUI*> charButtonList; // left to right; the buttons are objContainer's children

    // Payload: element 0 the selected entry's identifier (std::string).
    static inline EventChannel<CharSelectBarUI, std::string> CharSelect_Event;

    // Rebuilds the strip from the roster (shop tiles only when the catalog sells their type) and
    // selects the first character on the first call, the same position on later ones.
    void Setup();
    // Selects the button named _id (the first button when none is), even during a snap.
    void CharacterSelectMoveByID(const std::string& _id);
    // Every selection ends here: obj[0] is the chosen button's name.
    void CharButtonUI_Select_Event(const Payload* obj);

protected:
    void Start() override;

private:
    friend class CarouselBar<CharSelectBarUI, CharButtonUI>;
    CharButtonUI*& TemplateButton() { return charButtonUI; }
    std::vector<CharButtonUI*>& ButtonList() { return charButtonList; }
    void Announce(const std::string& _id);
};

} // namespace game
