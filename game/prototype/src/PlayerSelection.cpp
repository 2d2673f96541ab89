// The player's side of the prototype arena.
#include "prototype/PlayerSelection.h"

#include "engine/scene/ReferenceMap.h"
#include "HealthIcons.h"
#include "SpriteAt.h"

namespace prototype {
namespace {
// Holds the player's move and health and keeps the buttons, portrait and icons in step with them.
// The three button handlers go through Select, which stores the move and refreshes the buttons.
// Update redraws the icons from playerHealth each frame, so a lost point shows without a call from
// the match driver.
void SetInteractable(engine::ui::Button* button, bool interactable)
{
    if (button) button->interactable = interactable;
}

// The picture is the Image on the button's own object. A missing button gives null, which
// SetSprite ignores.
engine::ui::Image* PictureOf(engine::ui::Button* button)
{
    return button ? button->GetComponent<engine::ui::Image>() : nullptr;
}
} // namespace

void PlayerSelection::Start()
{
    playerHealth = START_HEALTH;
    playerSelection = MOVE_MELEE;
    // Must follow the reset of playerSelection, which decides the button that is locked: melee at
    // the start.
    RefreshButtonUI();
    SetupUI();
}

void PlayerSelection::Update(float) { ShowHealthIcons(health, playerHealth); }

void PlayerSelection::MeleeSelect() { Select(MOVE_MELEE); }
void PlayerSelection::QuickshotSelect() { Select(MOVE_QUICKSHOT); }
void PlayerSelection::RangedSelect() { Select(MOVE_RANGED); }

void PlayerSelection::Select(int move)
{
    playerSelection = move;
    RefreshButtonUI();
}

void PlayerSelection::RefreshButtonUI()
{
    SetInteractable(meleeButton, playerSelection != MOVE_MELEE);
    SetInteractable(quickshotButton, playerSelection != MOVE_QUICKSHOT);
    SetInteractable(rangedButton, playerSelection != MOVE_RANGED);
}

void PlayerSelection::SetupUI()
{
    if (!playerCharSelect) return;
    const int k = playerCharSelect->playerChar;
    SetSprite(portraitImage, portraitSprites, k);
    SetSprite(portraitLabel, portraitLabelSprites, k);
    SetSprite(PictureOf(meleeButton), meleeSprites, k);
    SetSprite(PictureOf(quickshotButton), quickshotSprites, k);
    SetSprite(PictureOf(rangedButton), rangedSprites, k);
}

void PlayerSelection::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(playerCharSelect);
    map.Remap(portraitImage);
    map.Remap(portraitLabel);
    map.Remap(meleeButton);
    map.Remap(quickshotButton);
    map.Remap(rangedButton);
    for (auto& icon : health) map.Remap(icon);
}

} // namespace prototype
