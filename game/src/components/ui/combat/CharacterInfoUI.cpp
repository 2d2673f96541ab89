// The fighter panel: portrait and hit-point pips.
#include "game/components/ui/combat/CharacterInfoUI.h"

#include <cstddef>

#include "engine/scene/ReferenceMap.h"

namespace game {

void CharacterInfoUI::Setup(const engine::Sprite* _portrait)
{
    // The portrait is replaced even when _portrait is null.
    if (charPortrait) charPortrait->sprite = _portrait;
    // The bar starts full, taking the number of pips as the starting hit points.
    RefreshHP(static_cast<int>(hpBar.size()));
}

void CharacterInfoUI::RefreshHP(int _hp)
{
    for (std::size_t i = 0; i < hpBar.size(); ++i) {
        if (!hpBar[i]) continue;
        // With _hp 2, pips 0 and 1 show and pip 2 is transparent; zero or less hides them all.
        hpBar[i]->alpha = static_cast<int>(i) < _hp ? 1.0f : 0.0f;
    }
}

void CharacterInfoUI::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(charPortrait);
    for (auto*& pip : hpBar) map.Remap(pip);
}

} // namespace game
