// The computer's side of the prototype arena: its drawn move, its health, portrait and icons.
#pragma once

#include <vector>

#include "engine/resources/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "prototype/PlayerCharSelect.h"
#include "prototype/PrototypeValues.h"

namespace prototype {

class OpponentSelection final : public engine::ComponentBase<OpponentSelection> {
public:
    static constexpr int START_HEALTH = 4;

    PlayerCharSelect* playerCharSelect = nullptr;
    int opponentHealth = START_HEALTH;
    int opponentSelection = MOVE_MELEE; // the move of the current round
    engine::ui::Image* portraitImage = nullptr;
    engine::ui::Image* portraitLabel = nullptr;
    std::vector<engine::ui::Image*> health;
    std::vector<const engine::Sprite*> portraitSprites;
    std::vector<const engine::Sprite*> portraitLabelSprites;

    // Portrait and name plate for the computer's character.
    void SetupUI();

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;
    void Update(float deltaTime) override;
};

} // namespace prototype
