// The ring follows the move bar's choice.
#include "scenes/combat/MoveSelectionRing.h"

#include "engine/scene/ReferenceMap.h"

namespace game {

void MoveSelectionRing::Refresh()
{
    if (!button || !ring) return;
    const bool chosen = !button->interactable;
    if (ring->activeSelf() != chosen) ring->SetActive(chosen);
}

void MoveSelectionRing::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(button);
    map.Remap(ring);
}

} // namespace game
