// The confirmation's showing and going.
#include "components/ui/ToastUI.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceMap.h"

namespace game {

void ToastUI::Show(const std::string& _message, const engine::Sprite* _icon)
{
    if (messageText) messageText->text = _message;
    if (icon) {
        icon->sprite = _icon;
        // Without an icon the image object is hidden, and a later message with one brings it back.
        icon->gameObject().SetActive(_icon != nullptr);
    }
    // With a duration of 2 seconds, a message shown 1.5 seconds after another would otherwise
    // vanish after half a second.
    StopAllSequences(); // an earlier showing's time starts again
    gameObject().SetActive(true);
    StartSequence(HideLater());
}

engine::Sequence ToastUI::HideLater()
{
    co_await engine::WaitForSeconds{duration};
    gameObject().SetActive(false);
}

void ToastUI::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(messageText);
    map.Remap(icon);
}

} // namespace game
