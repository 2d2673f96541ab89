// The character swap of the prototype arena.
#include "prototype/PlayerCharSelect.h"

#include "engine/scene/ReferenceMap.h"
#include "SpriteAt.h"

namespace prototype {
namespace {
// Swaps the characters between the two sides, showing one model per side and hiding the other.
void Show(engine::GameObject* model, bool shown)
{
    if (model) model->SetActive(shown);
}
} // namespace

void PlayerCharSelect::Arrow()
{
    // Both values come from the player's old one, so the sides always end up different: player 0
    // and computer 1 become 1 and 0, and the next call turns them back.
    const bool playerTakesGrommek = playerChar == CHAR_ZEPHONAR;
    playerChar = playerTakesGrommek ? CHAR_GROMMEK : CHAR_ZEPHONAR;
    computerChar = playerTakesGrommek ? CHAR_ZEPHONAR : CHAR_GROMMEK;
    Show(playerAlienGrommek, playerTakesGrommek);
    Show(computerZephonar, playerTakesGrommek);
    Show(playerZephonar, !playerTakesGrommek);
    Show(computerAlienGrommek, !playerTakesGrommek);
    // The name picture follows the player's character only.
    SetSprite(imageCharName, charSpirteNameList, playerChar);
}

void PlayerCharSelect::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(playerZephonar);
    map.Remap(playerAlienGrommek);
    map.Remap(computerZephonar);
    map.Remap(computerAlienGrommek);
    map.Remap(imageCharName);
}

} // namespace prototype
