// The pose carousel: one button per pose of the character on display, with the character
// carousel's dragging, snapping and stepping; every selection is announced on PoseSelect_Event.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/common/CustomEvent.h"
#include "game/components/ui/CharPoseButtonUI.h"

namespace game {

class CharPoseSelectBarUI final : public engine::ComponentBase<CharPoseSelectBarUI> {
public:
    engine::ui::ScrollRect* scrollRect = nullptr;
    engine::ui::RectTransform* container = nullptr;    // the visible area; only its width counts
    engine::ui::RectTransform* objContainer = nullptr; // the scroll content, with a HorizontalLayoutGroup
    CharPoseButtonUI* charPoseButtonUI = nullptr;      // the template, copied per pose; never shown
    int currentCharIndex = -1;
    std::vector<CharPoseButtonUI*> charPoseButtonList; // left to right; objContainer's children
    bool forceMoving = false;
    engine::Vector2 buttonSize;
    float buttonContainerGap = 0.0f;

    // Payload: element 0 the selected pose's identifier (std::string).
    static inline EventChannel<CharPoseSelectBarUI> PoseSelect_Event;

    // Rebuilds the strip with the poses of _charID and selects the first; a character without
    // poses leaves the strip empty and selects nothing.
    void Setup(const std::string& _charID);
    // Position of the first button named _id; 0 when none is.
    int GetCharcterIndex(const std::string& _id) const;
    // Follows the scroll position: selects the button the strip has been dragged onto.
    void CharacterSelectMove();
    // Steps the selection by _index buttons, clamped to the strip.
    void CharacterSelectMoveByIndex(int _index);
    // Pulls the selected button to the centre over SNAP_SECONDS.
    void ForceCharacterSelectMove();
    // Every selection ends here: obj[0] is the chosen button's name.
    void CharPoseButtonUI_Select_Event(const Payload* obj);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void SelectButton(int index);

    bool subscribed_ = false;
    // Only the latest snap ends the snapping state (see CharSelectBarUI).
    std::uint64_t snapGeneration_ = 0;
};

} // namespace game
