// The match driver: placement, the rounds' table and timing, and the end of a match.
#include "prototype/Admin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/math/Quaternion.h"
#include "engine/scene/Transform.h"
#include "fixtures/ArenaFixture.h"

using namespace prototypetest;
namespace paths = prototype::arena_paths;

namespace {
// Gives the value the animator holds now; the tests use Values or history() when they need the
// sequence of values written.
int Animation(Arena& a, const char* fighter) { return a.AnimatorOf(fighter).GetInteger("Animation"); }
} // namespace

TEST(Admin, PlayRoundResolvesEveryPairOfMoves)
{
    struct Expected {
        char winner; // 'P' player, 'C' computer, '-' none
        int animation;
        const char* line;
    };
    // Keys are the player's move, then the computer's: 1 is melee, 2 special 1, 3 special 2. Move
    // 1 beats 2, 2 beats 3 and 3 beats 1, and the winner's animation number equals its move. Pairs
    // missing from the table are draws.
    const std::map<std::pair<int, int>, Expected> wins{
        {{1, 2}, {'P', 1, "<color=green>Player 1 MELEE - WIN</color>"}},
        {{2, 3}, {'P', 2, "<color=green>Player 1 SPECIAL 1 - WIN</color>"}},
        {{3, 1}, {'P', 3, "<color=green>Player 1 SPECIAL 2 - WIN</color>"}},
        {{2, 1}, {'C', 1, "<color=red>Player 2 MELEE - WIN</color>"}},
        {{3, 2}, {'C', 2, "<color=red>Player 2 SPECIAL 1 - WIN</color>"}},
        {{1, 3}, {'C', 3, "<color=red>Player 2 SPECIAL 2 - WIN</color>"}},
    };
    // 0 and 4 lie outside the three moves and show that a round with such a selection ends as a
    // draw. Of the 25 pairs, 6 have a winner.
    for (int p = 0; p <= 4; ++p) {
        for (int c = 0; c <= 4; ++c) {
            SCOPED_TRACE(std::to_string(p) + " vs " + std::to_string(c));
            // A new arena for each pair, so health, log counts and animator history start afresh.
            Arena a;
            // The round is started without the start button, which would otherwise switch the
            // computer's side on.
            a.Object(paths::COMPUTER).SetActive(true);
            a.driver.StepFrames(1);
            a.player->playerSelection = p;
            a.admin->StartSequence(a.admin->PlayRound());
            // The second number is the computer's selection from before this round's draw, not the
            // round number. It starts at 1, which is why this line can read "1 - 1" although the
            // draw avoids the player's move.
            EXPECT_EQ(a.Count("<color=blue>PlayRound " + std::to_string(p) + " - 1</color>"), 1);
            EXPECT_NE(a.opponent->opponentSelection, p); // the draw avoids the player's move
            // Starting the sequence has already made the draw, and the result is worked out only
            // after a wait, so the forced move replaces the drawn one in time.
            a.opponent->opponentSelection = c;           // the pair under test, before it resolves
            a.driver.RunFor(2.0);

            auto& playerFighter = a.AnimatorOf(paths::PLAYER_ZEPHONAR);
            auto& computerFighter = a.AnimatorOf(paths::COMPUTER_GROMMEK);
            const auto it = wins.find({p, c});
            if (it == wins.end()) {
                EXPECT_EQ(a.Count("<color=white>DRAW</color>"), 1);
                EXPECT_EQ(a.player->playerHealth, 4);
                EXPECT_EQ(a.opponent->opponentHealth, 4);
                EXPECT_TRUE(playerFighter.history().empty());
                EXPECT_TRUE(computerFighter.history().empty());
                continue;
            }
            const Expected& e = it->second;
            EXPECT_EQ(a.Count(e.line), 1);
            EXPECT_EQ(a.Count("<color=white>DRAW</color>"), 0);
            const bool playerWon = e.winner == 'P';
            // Both sides start with 4 health, and a lost round costs exactly 1.
            EXPECT_EQ(a.player->playerHealth, playerWon ? 4 : 3);
            EXPECT_EQ(a.opponent->opponentHealth, playerWon ? 3 : 4);
            // The winner's attack and the loser's hit are one-frame pulses.
            auto& winner = playerWon ? playerFighter : computerFighter;
            auto& loser = playerWon ? computerFighter : playerFighter;
            EXPECT_EQ(Values(winner), (std::vector<int>{e.animation, 0}));
            // 4 is the reaction to a hit, and 0 puts the fighter back at rest.
            EXPECT_EQ(Values(loser), (std::vector<int>{4, 0}));
            EXPECT_EQ(winner.history()[1].frame - winner.history()[0].frame, 1);
            EXPECT_EQ(loser.history()[1].frame - loser.history()[0].frame, 1);
        }
    }
}

TEST(Admin, TheComputerDrawsEitherMoveThePlayerDoesNotHold)
{
    Arena a;
    for (int held = 0; held <= 3; ++held) {
        SCOPED_TRACE(held);
        a.player->playerSelection = held;
        std::map<int, int> drawn;
        for (int i = 0; i < 600; ++i) ++drawn[a.admin->GetOpponentSelection()];
        EXPECT_EQ(drawn.count(held), 0u);
        // Holding 0 rules out none of the three moves, while holding 1, 2 or 3 leaves two.
        const int choices = held == 0 ? 3 : 2;
        EXPECT_EQ(static_cast<int>(drawn.size()), choices);
        // The floor is 120 draws of an expected 200 with three choices, and 220 of 300 with two. A
        // margin of 80 is more than six standard deviations for an even draw, so chance alone will
        // hardly ever fail this.
        for (const auto& [move, count] : drawn) EXPECT_GT(count, 600 / choices - 80) << "move " << move;
    }
}

TEST(Admin, ADrawOutsideItsRangeStillPicksALegalMove)
{
    Arena a;
    // The random source is a replaceable function. The untapped player holds move 1, which leaves
    // 2 and 3: a result far too high ends on the last of them, one far too low on the first.
    a.admin->randomRange = [](int, int) { return 99; };
    EXPECT_EQ(a.admin->GetOpponentSelection(), 3);
    a.admin->randomRange = [](int, int) { return -5; };
    EXPECT_EQ(a.admin->GetOpponentSelection(), 2);
}

TEST(Admin, ARoundResolvesOnItsTenSecondWaitAndTheNextStartsASecondLater)
{
    Arena a;
    a.Tap(paths::START_BUTTON);
    EXPECT_TRUE(a.Object(paths::COMPUTER).activeSelf());
    a.driver.StepFrames(1);
    ASSERT_EQ(a.timer->roundCount, 1);
    EXPECT_FLOAT_EQ(a.timer->currentTime, 15.0f);
    EXPECT_EQ(a.timer->roundCounter->text, "1");
    // Taken after one frame, with the round's clock still showing its full 15 seconds.
    const double roundStart = a.engine.time();

    ASSERT_TRUE(a.StepUntil([&] { return a.log.Contains("PlayRound"); }, 12.0));
    // A wait can only end on a frame, so the checks on time allow one and a half steps either way.
    EXPECT_NEAR(a.engine.time() - roundStart, 10.0, 1.5 * kStep);
    // Ten of the 15 seconds have passed when the round resolves, so the timer shows 5.
    EXPECT_EQ(a.timer->roundTimer->text, "5");
    const double resolvedAt = a.engine.time();

    ASSERT_TRUE(a.StepUntil([&] { return a.timer->roundCount == 2; }, 2.0));
    EXPECT_NEAR(a.engine.time() - resolvedAt, 1.0, 1.5 * kStep);
    EXPECT_FLOAT_EQ(a.timer->currentTime, 15.0f);
    EXPECT_EQ(a.timer->roundCounter->text, "2");
    // The clock's value is reset first and its text follows on the next frame, hence the extra
    // step.
    a.driver.StepFrames(1);
    EXPECT_EQ(a.timer->roundTimer->text, "15");
}

TEST(Admin, AnUntappedPlayerPlaysMeleeEveryRound)
{
    Arena a;
    a.admin->randomRange = AlwaysFirst(); // quickshot: melee wins
    a.Tap(paths::START_BUTTON);
    // Rounds resolve after about 10 and 21 seconds: ten of waiting, then one more before the next
    // begins. 23 seconds therefore cover two rounds and stop well before the third at about 32.
    a.driver.RunFor(11.5 * 2);
    // The trailing number is the computer's previous selection: 1 at the start, then the 2 it drew
    // in the first round.
    EXPECT_EQ(a.Count("<color=blue>PlayRound 1 - 1</color>"), 1);
    EXPECT_EQ(a.Count("<color=blue>PlayRound 1 - 2</color>"), 1);
    EXPECT_EQ(a.Count("<color=green>Player 1 MELEE - WIN</color>"), 2);
    EXPECT_EQ(a.opponent->opponentHealth, 2);
}

TEST(Admin, FourLostOrWonRoundsEndTheMatchWithABanner)
{
    struct Case {
        const char* name;
        bool playAsGrommek;
        bool computerWins;
        const char* banner;
        const char* line;
        const char* celebrating;
        const char* knockedOut;
        const char* roundLine;
    };
    const Case cases[] = {
        {"Zephonar loses", false, true, "DEFEAT", "<color=red>LOSE</color>", paths::COMPUTER_GROMMEK, paths::PLAYER_ZEPHONAR, "<color=red>Player 2 SPECIAL 2 - WIN</color>"},
        {"Zephonar wins", false, false, "VICTORY", "<color=green>WIN</color>", paths::PLAYER_ZEPHONAR, paths::COMPUTER_GROMMEK, "<color=green>Player 1 MELEE - WIN</color>"},
        {"Grommek loses", true, true, "DEFEAT", "<color=red>LOSE</color>", paths::COMPUTER_ZEPHONAR, paths::PLAYER_GROMMEK, "<color=red>Player 2 SPECIAL 2 - WIN</color>"},
        {"Grommek wins", true, false, "VICTORY", "<color=green>WIN</color>", paths::PLAYER_GROMMEK, paths::COMPUTER_ZEPHONAR, "<color=green>Player 1 MELEE - WIN</color>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena a;
        if (c.playAsGrommek) a.Tap(paths::ARROW_BUTTON);
        // Against melee the last choice is 3, which beats it, and the first is 2, which loses to
        // it, so all four rounds go the same way.
        a.admin->randomRange = c.computerWins ? AlwaysLast() : AlwaysFirst(); // against melee
        a.Tap(paths::INDOOR_BUTTON);
        a.Tap(paths::START_BUTTON);
        // A reference to the live field, so the condition below sees the health change as the
        // frames run.
        int& loserHealth = c.computerWins ? a.player->playerHealth : a.opponent->opponentHealth;

        // The fourth round resolves after about 10 + 3 * 11 = 43 seconds, so 50 leaves some room.
        ASSERT_TRUE(a.StepUntil([&] { return loserHealth == 0; }, 50.0));
        const double healthGone = a.engine.time();
        EXPECT_EQ(a.timer->roundCount, 4);
        EXPECT_EQ(a.Count(c.roundLine), 4);
        // Health reaches zero a second before the outcome is shown, so the banner must still be
        // hidden here.
        EXPECT_FALSE(a.Object(paths::BANNER).activeSelf());

        ASSERT_TRUE(a.StepUntil([&] { return Animation(a, c.knockedOut) == 5; }, 2.0));
        EXPECT_NEAR(a.engine.time() - healthGone, 1.0, 1.5 * kStep);
        a.driver.StepFrames(1);
        EXPECT_TRUE(a.Object(paths::BANNER).activeSelf());
        EXPECT_EQ(a.Banner(), c.banner);
        EXPECT_EQ(a.Count(c.line), 1);

        // Longer than the eleven seconds from one round to the next, so a fifth round would have
        // shown itself.
        a.driver.RunFor(20.0);
        EXPECT_EQ(a.timer->roundCount, 4); // no fifth round
        EXPECT_EQ(Animation(a, c.knockedOut), 5); // stays down
        const auto celebration = Values(a.AnimatorOf(c.celebrating));
        ASSERT_GE(celebration.size(), 3u);
        // Only the tail is compared, because the attacks of the four rounds come earlier in the
        // same history. 6 is the victory pose, with a rest on both sides.
        EXPECT_EQ(std::vector<int>(celebration.end() - 3, celebration.end()), (std::vector<int>{0, 6, 0}));
        // The loser is at 0, so a sum of 4 means that the winner lost no health.
        EXPECT_EQ(a.player->playerHealth + a.opponent->opponentHealth, 4);
    }
}

TEST(Admin, TheCelebrationHoldsTheVictoryPoseForASecondAfterOnePointSix)
{
    Arena a;
    a.admin->randomRange = AlwaysFirst();
    a.Tap(paths::START_BUTTON);
    ASSERT_TRUE(a.StepUntil([&] { return a.Object(paths::BANNER).activeSelf(); }, 50.0));
    auto& fighter = a.AnimatorOf(paths::PLAYER_ZEPHONAR);
    const long bannerFrame = a.engine.frameCount();
    // The whole celebration takes 1.6 + 1 = 2.6 seconds, so three seconds hold all of it.
    a.driver.RunFor(3.0);
    const auto& history = fighter.history();
    ASSERT_GE(history.size(), 3u);
    // The last three entries are the celebration: rest, pose and rest again.
    const auto& rest = history[history.size() - 3];
    const auto& pose = history[history.size() - 2];
    const auto& back = history.back();
    EXPECT_EQ(rest.value, 0);
    // The fighter is put at rest in the same frame in which the banner appears.
    EXPECT_EQ(rest.frame, bannerFrame);
    EXPECT_EQ(pose.value, 6);
    // 1.6 seconds at 60 frames a second are 96 frames; the pose then lasts 60.
    EXPECT_NEAR(static_cast<double>(pose.frame - rest.frame), 1.6 * 60, 1.5);
    EXPECT_EQ(back.value, 0);
    EXPECT_NEAR(static_cast<double>(back.frame - pose.frame), 60, 1.5);
}

TEST(Admin, StartGameAfterAFinishedMatchShowsTheSameOutcomeWithoutARound)
{
    Arena a;
    a.admin->randomRange = AlwaysLast();
    a.Tap(paths::START_BUTTON);
    ASSERT_TRUE(a.StepUntil([&] { return a.Object(paths::BANNER).activeSelf(); }, 50.0));
    a.driver.RunFor(5.0);
    const auto celebrationsBefore = Values(a.AnimatorOf(paths::COMPUTER_GROMMEK)).size();

    // The setup has left the screen with the match; the driver's start is still unguarded.
    EXPECT_FALSE(a.Object(paths::START_BUTTON).activeInHierarchy());
    a.admin->StartGame();
    // Enough for a full ten-second wait, so a new round would have resolved and left its line in
    // the log.
    a.driver.RunFor(15.0);
    EXPECT_EQ(a.timer->roundCount, 4);
    // The first round logs "1 - 1", since the computer hadn't yet drawn its 3, so four rounds give
    // this line three times.
    EXPECT_EQ(a.Count("<color=blue>PlayRound 1 - 3</color>"), 3); // rounds 2 to 4, none since
    // One line from the match itself and one from starting again.
    EXPECT_EQ(a.Count("<color=red>LOSE</color>"), 2);
    EXPECT_EQ(a.Banner(), "DEFEAT");
    EXPECT_EQ(a.player->playerHealth, 0);
    EXPECT_EQ(a.opponent->opponentHealth, 4);
    const auto celebration = Values(a.AnimatorOf(paths::COMPUTER_GROMMEK));
    // The outcome plays again in full, which adds exactly one more rest, pose and rest.
    EXPECT_EQ(celebration.size(), celebrationsBefore + 3);
    EXPECT_EQ(std::vector<int>(celebration.end() - 3, celebration.end()), (std::vector<int>{0, 6, 0}));
}

TEST(Admin, BothSidesAtOneHealthTheNextRoundDecidesTheMatch)
{
    Arena a;
    a.admin->randomRange = AlwaysFirst();
    // Set before the start so that a single round is enough to finish the match.
    a.player->playerHealth = 1;
    a.opponent->opponentHealth = 1;
    a.Tap(paths::START_BUTTON);
    a.driver.RunFor(15.0);
    EXPECT_EQ(a.timer->roundCount, 1);
    // Only the loser of the round pays, so the player wins with its last point of health and the
    // count stays at one round.
    EXPECT_EQ(a.player->playerHealth, 1);
    EXPECT_EQ(a.opponent->opponentHealth, 0);
    EXPECT_EQ(a.Banner(), "VICTORY");
}

TEST(Admin, AHealthBelowZeroEndsTheChainWithoutABanner)
{
    Arena a;
    a.admin->randomRange = AlwaysFirst();
    a.opponent->opponentHealth = 1;
    a.Tap(paths::START_BUTTON);
    // The round resolves at about 10 seconds and the outcome is looked at about a second later,
    // which leaves room to change the health in between.
    a.driver.RunFor(10.5); // the round has resolved, the outcome check is half a second away
    a.opponent->opponentHealth = -1; // as a second chain of rounds could leave it
    a.driver.RunFor(5.0);
    // A value below zero leads neither to the banner nor to another round: the sequence simply
    // ends with the count at 1.
    EXPECT_FALSE(a.Object(paths::BANNER).activeSelf());
    EXPECT_EQ(a.timer->roundCount, 1);
}

TEST(Admin, PlacementPutsTheFightersApartAndTurnsThePlayerEachTime)
{
    struct Case {
        const char* button;
        float offset;
    };
    for (const Case c : {Case{paths::INDOOR_BUTTON, 0.13f}, Case{paths::OUTDOOR_BUTTON, 2.5f}}) {
        SCOPED_TRACE(c.button);
        // Each button gets a new arena, because the player's turns add up from one tap to the
        // next.
        Arena a;
        auto& player = a.Object(paths::PLAYER).transform();
        auto& computer = a.Object(paths::COMPUTER).transform();
        a.Tap(c.button);
        // The fighters stand at equal distances on either side of the origin along x: 0.26 apart
        // indoors and 5 apart outdoors.
        EXPECT_EQ(player.position(), (engine::Vector3{-c.offset, 0, 0}));
        EXPECT_EQ(computer.position(), (engine::Vector3{c.offset, 0, 0}));
        EXPECT_NEAR(player.localEulerAngles().y, 270.0f, 0.01f);
        // Angle gives the shortest way between two rotations, so a turn of 270 degrees measures as
        // 90.
        EXPECT_NEAR(engine::Quaternion::Angle(player.localRotation(), engine::Quaternion::Identity()), 90.0f, 0.01f);

        a.Tap(c.button);
        // 540 degrees in all: a half turn from where it began.
        EXPECT_NEAR(engine::Quaternion::Angle(player.localRotation(), engine::Quaternion::Euler(0, 540, 0)), 0.0f, 0.05f);
        // Two turns of 270 make 540, which is 180 past a full circle. Positions are set outright,
        // but the turn is added each time.
        EXPECT_NEAR(engine::Quaternion::Angle(player.localRotation(), engine::Quaternion::Identity()), 180.0f, 0.05f);
        // Only the player is turned; the computer keeps its rotation after both taps.
        EXPECT_NEAR(engine::Quaternion::Angle(computer.localRotation(), engine::Quaternion::Identity()), 0.0f, 0.01f);
    }
}

TEST(Admin, AMatchDriverWithoutItsSidesReportsItAndStartsNothing)
{
    engine::Engine engine{{}, {}};
    engine::MemoryLogSink log;
    engine.log().AddSink(log);
    // The driver is alone on a bare engine, with no player or computer for it to find.
    auto& admin = engine::GameObject::Create("Match").AddComponent<prototype::Admin>();
    engine.Step(kStep);
    admin.StartGame();
    // No sequence may be left running, as its waits would later resolve a round that has no sides.
    EXPECT_EQ(engine.sequences().running(), 0u);
    EXPECT_TRUE(log.Contains("can't start a match"));
    // Here the log is declared after the engine and so is destroyed first; it has to be taken out
    // before the engine shuts down.
    engine.log().RemoveSink(log);
}
