// The countdown shown only while it counts.
#include "game/views/combat/CountdownShowUI.h"

#include "engine/scene/ReferenceMap.h"
#include "game/combat/CombatControl.h"

namespace game {

// The first tick shows the objects and the round's result hides them; until one of these arrives
// they keep the state they already had.
void CountdownShowUI::Start()
{
    connections_.Add(CombatControl::TimerTic_Event.Connect<&CountdownShowUI::CombatControl_TimerTic_Event>(this),
        CombatControl::RoundResult_Event.Connect<&CountdownShowUI::CombatControl_RoundResult_Event>(this));
}

void CountdownShowUI::CombatControl_TimerTic_Event(const Payload*) { Show(true); }

void CountdownShowUI::CombatControl_RoundResult_Event(const Payload*) { Show(false); }

void CountdownShowUI::Show(bool _show)
{
    // Ticks ask for the same state again and again, so an object already in it is left alone; null
    // entries are skipped.
    for (engine::GameObject* object : shownWhileCounting)
        if (object && object->activeSelf() != _show) object->SetActive(_show);
}

void CountdownShowUI::RemapReferences(const engine::ReferenceMap& map)
{
    for (engine::GameObject*& object : shownWhileCounting) map.Remap(object);
}

} // namespace game
