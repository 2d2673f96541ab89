/*
 * Lets a click through only if the button, its object and all the canvas groups around it allow
 * it.
 */
#include "engine/ui/Button.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

bool Button::IsInteractable() const
{
    return interactable && isActiveAndEnabled() && CanvasGroup::GroupsAllowInteraction(gameObject());
}

bool Button::Click()
{
    // The listeners aren't called on a refused click, and false tells the caller so.
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::RemapReferences(const ReferenceMap& map)
{
    map.Remap(targetGraphic);
    onClick.RemapTargets(map);
}

} // namespace engine::ui
