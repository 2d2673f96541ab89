/*
 * A carousel button that keeps its identifier as its object's name, so a tap announces whatever
 * name the object has at that moment.
 */
#include "game/components/ui/CharButtonUI.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceMap.h"

namespace game {

void CharButtonUI::Setup(const std::string& _id, const engine::Sprite* _icon)
{
    gameObject().SetName(_id);
    if (icon) icon->sprite = _icon;
}

void CharButtonUI::SelectClick()
{
    Select_Event.Raise([this] { return std::tuple(gameObject().name()); });
}

void CharButtonUI::RemapReferences(const engine::ReferenceMap& map) { map.Remap(icon); }

} // namespace game
