// The scan prompt: label text, deploy button and the host's plane visual follow the finder.
#include "game/scenes/combat/PlaneFinderPrompt.h"

#include "engine/scene/ReferenceMap.h"

namespace game {

void PlaneFinderPrompt::Refresh()
{
    const bool found = planeFinder && planeFinder->planeFound();
    if (label) label->text = found ? FOUND_TEXT : SCANNING_TEXT;
    if (deployButton) deployButton->interactable = found;
    if (visual) visual->planeFound = found;
}

void PlaneFinderPrompt::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(planeFinder);
    map.Remap(label);
    map.Remap(deployButton);
    map.Remap(visual);
}

} // namespace game
