// One fighter's panel on the combat HUD: the combat portrait and a pip per hit point.
#pragma once

#include <vector>

#include "engine/resources/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace engine {
class ReferenceMap;
} // namespace engine

namespace game {

class CharacterInfoUI final : public engine::ComponentBase<CharacterInfoUI> {
public:
    engine::ui::Image* charPortrait = nullptr;
    // In order: pip i is visible while the fighter has more than i hit points.
    std::vector<engine::ui::CanvasGroup*> hpBar;

    // Shows the portrait and every pip.
    void Setup(const engine::Sprite* _portrait);
    // Pips below _hp visible (alpha 1), the rest hidden (alpha 0).
    void RefreshHP(int _hp);

    void RemapReferences(const engine::ReferenceMap& map) override;
};

} // namespace game
