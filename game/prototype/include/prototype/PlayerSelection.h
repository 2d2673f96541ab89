// The player's side of the prototype arena: the move held, the health, the move buttons, the
// portrait and the health icons.
#pragma once

#include <vector>

#include "engine/resources/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "prototype/PlayerCharSelect.h"
#include "prototype/PrototypeValues.h"

namespace prototype {

class PlayerSelection final : public engine::ComponentBase<PlayerSelection> {
public:
    static constexpr int START_HEALTH = 4;

    PlayerCharSelect* playerCharSelect = nullptr;
    int playerHealth = START_HEALTH;
    int playerSelection = MOVE_MELEE; // kept across rounds until another button is tapped
    engine::ui::Image* portraitImage = nullptr;
    engine::ui::Image* portraitLabel = nullptr;
    engine::ui::Button* meleeButton = nullptr;
    engine::ui::Button* quickshotButton = nullptr;
    engine::ui::Button* rangedButton = nullptr;
    std::vector<engine::ui::Image*> health;
    std::vector<const engine::Sprite*> portraitSprites;
    std::vector<const engine::Sprite*> portraitLabelSprites;
    std::vector<const engine::Sprite*> meleeSprites;
    std::vector<const engine::Sprite*> quickshotSprites;
    std::vector<const engine::Sprite*> rangedSprites;

    // The move buttons.
    void MeleeSelect();
    void QuickshotSelect();
    void RangedSelect();
    // Only the two moves not held can be tapped.
    void RefreshButtonUI();
    // Portrait, name plate and button pictures for the player's character.
    void SetupUI();

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;
    void Update(float deltaTime) override;

private:
    void Select(int move);
};

} // namespace prototype
