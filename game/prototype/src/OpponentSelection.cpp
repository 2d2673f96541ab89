// The computer's side of the prototype arena.
#include "prototype/OpponentSelection.h"

#include "engine/scene/ReferenceMap.h"
#include "HealthIcons.h"
#include "SpriteAt.h"

namespace prototype {

// Resets the computer's health and move and dresses its portrait when the side starts. Update
// redraws the icons from opponentHealth each frame, so code that changes the health need not touch
// them.
void OpponentSelection::Start()
{
    opponentHealth = START_HEALTH;
    opponentSelection = MOVE_MELEE;
    SetupUI();
}

void OpponentSelection::Update(float) { ShowHealthIcons(health, opponentHealth); }

void OpponentSelection::SetupUI()
{
    if (!playerCharSelect) return;
    const int k = playerCharSelect->computerChar;
    SetSprite(portraitImage, portraitSprites, k);
    SetSprite(portraitLabel, portraitLabelSprites, k);
}

void OpponentSelection::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(playerCharSelect);
    map.Remap(portraitImage);
    map.Remap(portraitLabel);
    // By reference, so Remap is given the list's own pointer and not a copy.
    for (auto& icon : health) map.Remap(icon);
}

} // namespace prototype
