// The character carousel: one button per roster entry the player can see, dragged or stepped,
// always snapping so that the selected button stands in the centre; every selection is
// announced on CharSelect_Event.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/common/CustomEvent.h"
#include "game/components/ui/CharButtonUI.h"

namespace game {

class CharSelectBarUI final : public engine::ComponentBase<CharSelectBarUI> {
public:
    engine::ui::ScrollRect* scrollRect = nullptr;
    engine::ui::RectTransform* container = nullptr;    // the visible area; only its width counts
    engine::ui::RectTransform* objContainer = nullptr; // the scroll content, with a HorizontalLayoutGroup
    CharButtonUI* charButtonUI = nullptr;              // the template, copied per entry; never shown
    int currentCharIndex = -1;
    std::vector<CharButtonUI*> charButtonList; // left to right; the buttons are objContainer's children
    bool forceMoving = false;
    engine::Vector2 buttonSize;
    float buttonContainerGap = 0.0f;

    // Payload: element 0 the selected entry's identifier (std::string).
    static inline EventChannel<CharSelectBarUI> CharSelect_Event;

    // Rebuilds the strip from the roster (shop tiles only when the catalog sells their type) and
    // selects the first character on the first call, the same position on later ones.
    void Setup();
    // Position of the first button named _id; 0 when none is.
    int GetCharcterIndex(const std::string& _id) const;
    // Follows the scroll position: selects the button the strip has been dragged onto.
    void CharacterSelectMove();
    // Selects the button named _id (the first button when none is), even during a snap.
    void CharacterSelectMoveByID(const std::string& _id);
    // Steps the selection by _index buttons, clamped to the strip.
    void CharacterSelectMoveByIndex(int _index);
    // Pulls the selected button to the centre over SNAP_SECONDS.
    void ForceCharacterSelectMove();
    // Every selection ends here: obj[0] is the chosen button's name.
    void CharButtonUI_Select_Event(const Payload* obj);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void SelectButton(int index);

    bool subscribed_ = false;
    // Only the latest snap ends the snapping state: an earlier tween still running when a new
    // one starts must not let the strip re-select from a half-way position.
    std::uint64_t snapGeneration_ = 0;
};

} // namespace game
