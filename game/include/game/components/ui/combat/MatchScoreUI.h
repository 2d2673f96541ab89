// The result panel's score: the rounds the player won and lost, kept from every round's result
// (the panel itself is hidden while the rounds are played, so this listens from the HUD).
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Label.h"
#include "game/common/CustomEvent.h"
#include "game/common/SubscribingComponent.h"

namespace engine {
class ReferenceMap;
} // namespace engine

namespace game {

class MatchScoreUI final : public engine::ComponentBase<MatchScoreUI, SubscribingComponent> {
public:
    engine::ui::Label* scoreLabel = nullptr;

    int roundsWon() const { return won_; }
    int roundsLost() const { return lost_; }
    // "Rounds won: 4   Rounds lost: 2".
    static std::string ScoreText(int won, int lost);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;

private:
    void CombatControl_RoundResult_Event(const Payload* obj);

    int won_ = 0;
    int lost_ = 0;
};

} // namespace game
