// The banner's ribbon follows its word.
#include "scenes/BannerLook.h"

#include "engine/scene/ReferenceMap.h"

namespace prototype {

// Picks ribbon and word colour by comparing the label with VICTORY_TEXT, on enabling and on each
// update; any other text gets the defeat look.
void BannerLook::Refresh()
{
    if (!ribbon || !text) return;
    const bool victory = text->text == VICTORY_TEXT;
    ribbon->sprite = victory ? victorySprite : defeatSprite;
    text->color = victory ? victoryTextColor : defeatTextColor;
}

void BannerLook::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(ribbon);
    map.Remap(text);
}

} // namespace prototype
