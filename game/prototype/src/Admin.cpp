// The prototype arena's match driver.
//
// Attack and hit animations are one-frame pulses (the value, then 0 a frame later): the
// fighters' animation state machines play the whole motion from that pulse.
#include "prototype/Admin.h"

#include <algorithm>
#include <fmt/format.h>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/scene/ReferenceMap.h"
#include "engine/scene/Transform.h"
#include "prototype/PrototypeValues.h"
#include "prototype/RoundOutcome.h"

namespace prototype {
namespace {
// Runs a match as a chain of sequences. StartGame checks the references and starts PlayGame, which
// counts a round, refills the clock, waits, then starts PlayRound beside itself. PlayRound draws
// the computer's move, resolves the pair, plays the animations and takes one health point from the
// loser. After a gap PlayGame reads both healths and either starts a fresh PlayGame or shows the
// banner and the celebration. The health fields on the two sides are the state these sequences
// share.
void Animate(FighterAnimController* fighter, int animation)
{
    if (fighter) fighter->SetupAnim(animation);
}
} // namespace

void Admin::Start()
{
    // PlayGame adds one before it shows the number, so the first round reads 1.
    if (timerObj) timerObj->roundCount = 0;
}

void Admin::SetIndoor() { Place(INDOOR_OFFSET); }

void Admin::SetOutdoor() { Place(OUTDOOR_OFFSET); }

// The two sides stand mirrored about x = 0: the computer at +offset, the player at -offset.
void Admin::Place(float offset)
{
    if (computer) computer->transform().SetPosition({offset, 0.0f, 0.0f});
    if (!player) return;
    player->transform().SetPosition({-offset, 0.0f, 0.0f});
    player->transform().Rotate({0.0f, PLAYER_TURN, 0.0f});
}

void Admin::StartGame()
{
    // PlayGame and PlayRound use these four without testing them, so the chain must not start if
    // one is null.
    if (!timerObj || !playerObj1 || !playerObj2 || !playerChar) {
        engine::Debug::LogError("Admin on '" + gameObject().Path() + "' can't start a match: its timer, sides or character choice are not set up");
        return;
    }
    if (computer) computer->SetActive(true);
    StartSequence(PlayGame());
}

// Leaves out the move the player holds now, so the draw is between the two others. With melee (1)
// held the list is {2, 3}: a draw of 0 gives quickshot, 1 gives ranged, and a stray 2 is clamped
// to 1.
int Admin::GetOpponentSelection()
{
    std::vector<int> moves{MOVE_MELEE, MOVE_QUICKSHOT, MOVE_RANGED};
    std::erase(moves, playerObj1->playerSelection);
    const int count = static_cast<int>(moves.size());
    const int drawn = randomRange ? randomRange(0, count) : engine::Random::Range(0, count);
    // A source that strays outside its range must not read past the list.
    return moves[static_cast<std::size_t>(std::clamp(drawn, 0, count - 1))];
}

FighterAnimController* Admin::PlayerFighter() const
{
    if (playerChar->playerChar == CHAR_ZEPHONAR) return zephonPlayer;
    return grommekPlayer;
}

FighterAnimController* Admin::ComputerFighter() const
{
    if (playerChar->computerChar == CHAR_ZEPHONAR) return zephonPC;
    return grommekPC;
}

// Works from the player's character instead of computerChar; both ways name the same fighter as
// long as the two sides play different characters.
FighterAnimController* Admin::ComputerFighterAgainstPlayer() const
{
    if (playerChar->playerChar == CHAR_GROMMEK) return zephonPC;
    return grommekPC;
}

engine::Sequence Admin::PlayGame()
{
    co_await engine::WaitForEndOfFrame{};
    if (playerObj1->playerHealth > 0 && playerObj2->opponentHealth > 0) {
        ++timerObj->roundCount;
        if (timerObj->roundCounter) timerObj->roundCounter->text = RoundTimer::WholeNumber(timerObj->roundCount);
        // RoundTimer stands still at 0 or below, so this refill is what sets the clock going
        // again.
        timerObj->currentTime = timerObj->startingTime;
        co_await engine::WaitForSeconds{ROUND_TIME};
        // Runs as its own sequence, so the gap below has to outlast the frames PlayRound needs to
        // lower a health, or the checks after it would read the old values.
        StartSequence(PlayRound());
        co_await engine::WaitForSeconds{ROUND_GAP};
    }

    FighterAnimController* celebrating = nullptr;
    // The player is tested first, so if both healths were 0 the result would be a defeat.
    if (playerObj1->playerHealth == 0) {
        if (gameOver) gameOver->text = "DEFEAT";
        if (gameOverObj) gameOverObj->SetActive(true);
        engine::Debug::Log("<color=red>LOSE</color>");
        celebrating = ComputerFighterAgainstPlayer();
    } else if (playerObj2->opponentHealth == 0) {
        if (gameOver) gameOver->text = "VICTORY";
        if (gameOverObj) gameOverObj->SetActive(true);
        engine::Debug::Log("<color=green>WIN</color>");
        celebrating = PlayerFighter();
    } else {
        // A health below 0 (two chains of rounds ran at once) ends the chain with no banner.
        if (playerObj1->playerHealth >= 1 && playerObj2->opponentHealth >= 1) StartSequence(PlayGame());
        co_return;
    }

    Animate(celebrating, ANIM_IDLE);
    co_await engine::WaitForSeconds{CELEBRATION_LEAD};
    // Unlike an attack's one-frame pulse, this value is held for CELEBRATION_HOLD seconds before
    // it returns to idle.
    Animate(celebrating, ANIM_VICTORY);
    co_await engine::WaitForSeconds{CELEBRATION_HOLD};
    Animate(celebrating, ANIM_IDLE);
}

engine::Sequence Admin::PlayRound()
{
    engine::Debug::Log(fmt::format("<color=blue>PlayRound {0} - {1}</color>", playerObj1->playerSelection, playerObj2->opponentSelection));
    playerObj2->opponentSelection = GetOpponentSelection();
    co_await engine::WaitForEndOfFrame{};

    // The player's move is read again after the frame's wait, so a button tapped in between counts
    // here and can still make a draw.
    const RoundOutcome outcome = ResolveRound(playerObj1->playerSelection, playerObj2->opponentSelection);
    if (outcome.winner == RoundWinner::None) {
        co_await engine::WaitForEndOfFrame{};
        engine::Debug::Log(outcome.message);
        co_return;
    }

    const bool playerWon = outcome.winner == RoundWinner::Player;
    FighterAnimController* winner = playerWon ? PlayerFighter() : ComputerFighter();
    Animate(winner, outcome.animation);
    co_await engine::WaitForEndOfFrame{};
    Animate(winner, ANIM_IDLE);
    engine::Debug::Log(outcome.message);
    // A reference into the losing side's component, so the decrement changes the health that
    // PlayGame and the icons read.
    int& loserHealth = playerWon ? playerObj2->opponentHealth : playerObj1->playerHealth;
    --loserHealth;

    FighterAnimController* loser = playerWon ? ComputerFighterAgainstPlayer() : PlayerFighter();
    if (loserHealth == 0) {
        co_await engine::WaitForSeconds{KNOCKOUT_DELAY};
        // No idle follows: the knocked-out value stays set.
        Animate(loser, ANIM_KNOCKED_OUT);
    } else {
        Animate(loser, ANIM_HIT);
        co_await engine::WaitForEndOfFrame{};
        Animate(loser, ANIM_IDLE);
    }
}

void Admin::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(timerObj);
    map.Remap(playerObj1);
    map.Remap(playerObj2);
    map.Remap(playerChar);
    map.Remap(gameOver);
    map.Remap(gameOverObj);
    map.Remap(player);
    map.Remap(computer);
    map.Remap(zephonPlayer);
    map.Remap(grommekPlayer);
    map.Remap(zephonPC);
    map.Remap(grommekPC);
}

} // namespace prototype
