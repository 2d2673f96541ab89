// The prototype arena's match driver: places the fighters, runs the rounds as timed sequences
// and ends the match with a "VICTORY" or "DEFEAT" banner.
#pragma once

#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/Label.h"
#include "prototype/GrommekAnimController.h"
#include "prototype/OpponentSelection.h"
#include "prototype/PlayerCharSelect.h"
#include "prototype/PlayerSelection.h"
#include "prototype/RoundTimer.h"
#include "prototype/ZephonAnimController.h"

namespace prototype {

class Admin final : public engine::ComponentBase<Admin> {
public:
    // Half the distance between the fighters in each arena.
    static constexpr float INDOOR_OFFSET = 0.13f;
    static constexpr float OUTDOOR_OFFSET = 2.5f;
    // Added to the player's rotation on every placement, about its own vertical axis.
    static constexpr float PLAYER_TURN = 270.0f;
    // Seconds from a round's start to its resolution, and from there to the next round.
    static constexpr float ROUND_TIME = 10.0f;
    static constexpr float ROUND_GAP = 1.0f;
    // Seconds from the health change to the loser's knockout.
    static constexpr float KNOCKOUT_DELAY = 1.0f;
    // A celebration: rest, then the victory pose after this long, held for the next.
    static constexpr float CELEBRATION_LEAD = 1.6f;
    static constexpr float CELEBRATION_HOLD = 1.0f;

    RoundTimer* timerObj = nullptr;
    PlayerSelection* playerObj1 = nullptr;
    OpponentSelection* playerObj2 = nullptr;
    PlayerCharSelect* playerChar = nullptr;
    engine::ui::Label* gameOver = nullptr;
    engine::GameObject* gameOverObj = nullptr;
    engine::GameObject* player = nullptr;
    engine::GameObject* computer = nullptr;
    ZephonAnimController* zephonPlayer = nullptr;
    GrommekAnimController* grommekPlayer = nullptr;
    ZephonAnimController* zephonPC = nullptr;
    GrommekAnimController* grommekPC = nullptr;
    // The computer's draw: a uniform integer in [min, max). The engine's random source unless
    // a test or a replay sets its own.
    std::function<int(int, int)> randomRange;

    // Place the fighters for a table-top or a life-size arena; each call turns the player
    // a further 270 degrees.
    void SetIndoor();
    void SetOutdoor();
    // Shows the computer's fighter and starts a chain of rounds. Not guarded: a second call
    // starts a second, independent chain.
    void StartGame();
    // One of the two moves the player does not hold, drawn uniformly.
    int GetOpponentSelection();
    // One round, then the next one or the outcome.
    engine::Sequence PlayGame();
    // The resolution of one round: the computer's draw, the winner's attack, the loser's hit.
    engine::Sequence PlayRound();

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;

private:
    void Place(float offset);
    // The player's fighter for its character value.
    FighterAnimController* PlayerFighter() const;
    // The computer's fighter for its character value.
    FighterAnimController* ComputerFighter() const;
    // The computer's fighter as the player's character implies it.
    FighterAnimController* ComputerFighterAgainstPlayer() const;
};

} // namespace prototype
