// The round engine: the move cycle, the opponent's draw, the countdown and its ticks, the verdict
// at the end of each round, the end of the match, and the placing of the fighters.
#include "game/combat/CombatControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "fixtures/CombatArena.h"

using namespace combat_test;
using game::EnumName;

namespace {

// The text a tick must show for `seconds` left: whole numbers, halves away from zero.
std::string ShownSeconds(float seconds)
{
    // The scan goes down from 5 and stops at the first whole number within half a second below or
    // already passed: 4.5 gives "5", 4.49 gives "4".
    for (int whole = 5; whole >= 1; --whole)
        if (seconds >= static_cast<float>(whole) - 0.5f) return std::to_string(whole);
    // Anything under half a second ends here, the slightly negative value of the last ticks
    // included, so the text has no minus sign.
    return "0";
}

// The countdown as the engine's frames drive it: one value per tick, the last one at the end.
std::vector<float> CountdownValues(float frame)
{
    std::vector<float> values;
    // The time is taken off step by step in float, not computed as a product, because the rounding
    // that piles up decides how many ticks there are.
    float left = static_cast<float>(game::CommonData::CombatDataSetup::ROUND_TIME);
    for (;;) {
        // The flag is read before the subtraction, so the pass after the one that reaches zero
        // pushes the same value again and returns. From 5 with frames of 0.5 that makes ten
        // falling values and a second 0. A frame of zero would loop for good.
        const bool running = left > 0.0f;
        if (running) left -= frame;
        values.push_back(left);
        if (!running) return values;
    }
}

std::vector<std::string> Texts(const std::vector<MatchObserver::Tick>& ticks)
{
    std::vector<std::string> out;
    for (const auto& t : ticks) out.push_back(t.text);
    return out;
}

std::vector<std::string> DrawLines(const engine::MemoryLogSink& log)
{
    // The log also holds round and match lines. Filtering keeps the order, so an index into the
    // result counts draws from the start of the arena.
    std::vector<std::string> out;
    for (const auto& line : log.texts())
        if (IsDrawLine(line)) out.push_back(line);
    return out;
}

} // namespace

TEST(CombatControl, MeleeBeatsRangedRangedBeatsSpecialSpecialBeatsMelee)
{
    struct Case {
        SkillType player, opponent;
        bool playerWins;
    };
    // These are the nine possible pairs. A tie is reported as false just like a loss, so false
    // alone does not say that the opponent had the better move.
    const Case cases[] = {
        {SkillType::MELEE, SkillType::RANGED, true},
        {SkillType::RANGED, SkillType::SPECIAL, true},
        {SkillType::SPECIAL, SkillType::MELEE, true},
        {SkillType::RANGED, SkillType::MELEE, false},
        {SkillType::SPECIAL, SkillType::RANGED, false},
        {SkillType::MELEE, SkillType::SPECIAL, false},
        {SkillType::MELEE, SkillType::MELEE, false},
        {SkillType::RANGED, SkillType::RANGED, false},
        {SkillType::SPECIAL, SkillType::SPECIAL, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CombatControl::PlayerWinRound(c.player, c.opponent), c.playerWins)
            << EnumName(c.player) << " against " << EnumName(c.opponent);
}

// Of 4000 draws about 2000 should fall on either other move. The bounds work out to 1800 and 2200,
// more than six standard deviations (about 32 draws) from the middle, and the fixed seed makes the
// outcome repeatable.
TEST(CombatControl, TheOpponentNeverCopiesThePlayerAndTakesEitherOtherMoveAboutHalfTheTime)
{
    engine::Engine e({}, {});
    engine::Random::InitState(42);
    auto& control = engine::GameObject::Create("Arena").AddComponent<CombatControl>();
    constexpr int kDraws = 4000;
    for (SkillType player : {SkillType::MELEE, SkillType::RANGED, SkillType::SPECIAL}) {
        std::map<SkillType, int> count;
        for (int i = 0; i < kDraws; ++i) ++count[control.SetupOpponent(player)];
        // Indexing the map adds a zero entry for a move that was never drawn, so this needs no
        // lookup first.
        EXPECT_EQ(count[player], 0) << EnumName(player);
        for (SkillType other : {SkillType::MELEE, SkillType::RANGED, SkillType::SPECIAL}) {
            if (other == player) continue;
            EXPECT_GT(count[other], kDraws * 45 / 100) << EnumName(player) << " drew " << EnumName(other);
            EXPECT_LT(count[other], kDraws * 55 / 100) << EnumName(player) << " drew " << EnumName(other);
        }
    }
}

TEST(CombatControl, StartUpFillsTheHitPointsAndDrawsAgainstMelee)
{
    CombatArena a;
    CombatControl& c = a.Build();
    EXPECT_EQ(c.playerHp, 4);
    EXPECT_EQ(c.opponentHP, 4);
    EXPECT_EQ(c.playerMove, SkillType::MELEE);
    // The draw excludes the player's stored move, which leaves RANGED or SPECIAL here.
    EXPECT_NE(c.opponentMove, SkillType::MELEE);
    const auto draws = DrawLines(a.log);
    // The count is asserted before the first line is read: start-up makes a single draw, and an
    // empty list must stop the test here.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0], "<color=white>PLAYER: MELEE / OPPONENT: " + std::string(EnumName(c.opponentMove)) + "</color>");

    // Nothing runs before the fighters are deployed.
    MatchObserver events;
    // Ten seconds is twice a countdown, so one that started without StartCombat would have shown
    // ticks and a round by now.
    a.driver.RunFor(10.0);
    EXPECT_TRUE(events.order.empty());
}

TEST(CombatControl, TheCountdownTicksEveryFrameFromFiveToZero)
{
    CombatArena a;
    CombatControl& c = a.Build();
    MatchObserver events;
    c.StartCombat();
    // The run stops in the frame that raises the first round, so the observer holds the ticks of
    // one countdown and nothing of the next.
    ASSERT_TRUE(a.RunUntil([&] { return !events.rounds.empty(); }));

    const std::vector<float> values = CountdownValues(kFrame);
    // The sizes must agree before the loop below uses one index for both lists.
    ASSERT_EQ(events.ticks.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(events.ticks[i].text, ShownSeconds(values[i])) << "tick " << i << " at " << values[i] << " s";
    EXPECT_EQ(events.ticks.front().text, "5");
    // The last tick, in the frame that ends the countdown, is a hair below zero and reads "0".
    EXPECT_LT(values.back(), 0.0f);
    // The last subtraction started from a value above zero, so it can overshoot by less than one
    // frame.
    EXPECT_GT(values.back(), -kFrame);
    EXPECT_EQ(events.ticks.back().text, "0");
    // The round ends one frame after the subtraction crossed zero, with nothing taken off.
    EXPECT_EQ(values[values.size() - 2], values.back());
    // One tick per frame, the round decided at the end of the last one.
    for (std::size_t i = 1; i < events.ticks.size(); ++i)
        EXPECT_EQ(events.ticks[i].frame, events.ticks[i - 1].frame + 1);
    // Tick and verdict share a frame: the final tick is raised, then the round is decided without
    // waiting for another step.
    EXPECT_EQ(events.rounds[0].frame, events.ticks.back().frame);
}

TEST(CombatControl, HalfSecondsLeftShowTheWholeNumberAbove)
{
    CombatArena a;
    CombatControl& c = a.Build();
    MatchObserver events;
    c.StartCombat();
    // Half-second frames land exactly on the halves.
    for (int i = 0; i < 11; ++i) a.engine.Step(0.5f);
    // The values run 4.5, 4.0, 3.5 and so on down to 0.0, which is ticked twice. Both 4.5 and 0.5
    // must round up, to "5" and "1"; rounding halves to the even number would show "4" and "0".
    EXPECT_EQ(Texts(events.ticks),
        (std::vector<std::string>{"5", "4", "4", "3", "3", "2", "2", "1", "1", "0", "0"}));
    // The eleventh step finds nothing left and decides the round, so one step fewer would leave
    // this at zero.
    EXPECT_EQ(events.rounds.size(), 1u);
}

TEST(CombatControl, PausingFreezesTheCountdownAndItsTicks)
{
    CombatArena a;
    CombatControl& c = a.Build();
    MatchObserver events;
    c.StartCombat();
    // A hundred frames are about 1.7 s, well inside the five-second countdown, so the pause falls
    // in the middle of it.
    a.driver.StepFrames(100);
    ASSERT_EQ(events.ticks.size(), 100u);

    c.PauseCombat(true);
    // Twenty seconds would be enough to finish the countdown and play further rounds if the pause
    // did not hold.
    a.driver.RunFor(20.0);
    EXPECT_EQ(events.ticks.size(), 100u);
    EXPECT_TRUE(events.rounds.empty());

    c.PauseCombat(false);
    ASSERT_TRUE(a.RunUntil([&] { return !events.rounds.empty(); }));
    // The countdown went on from where it stood: the same ticks as without the pause.
    const std::vector<float> values = CountdownValues(kFrame);
    // Equal counts show that the pause neither used up time nor gave any back; one lost frame
    // would shorten the list.
    ASSERT_EQ(events.ticks.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(events.ticks[i].text, ShownSeconds(values[i]));
}

TEST(CombatControl, TheRoundIsDecidedByTheLastDrawOfTheFrameTheCountdownEnds)
{
    // Over several seeds, so that an earlier draw against MELEE would sometimes have said SPECIAL.
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        CombatArena a(seed);
        CombatControl& c = a.Build();
        MatchObserver events;
        c.StartCombat();
        a.driver.StepFrames(30);
        c.SetupPlayerMove(SkillType::RANGED); // a tap during the countdown only feeds the log
        // This count is the baseline for the rest: the engine's own draw at the end of the
        // countdown lands at index drawsBefore, and the tapper's at drawsBefore + 1.
        const std::size_t drawsBefore = DrawLines(a.log).size();

        // The HUD's tap, later in the frame the countdown ends, after the round engine's draw.
        auto& tapper = a.arena->AddComponent<LateTapper>();
        // The condition holds only between the engine's draw and the tap, since the tap logs a
        // draw of its own and moves the count on. The tapper therefore acts once, in the frame
        // that ends the countdown.
        tapper.onUpdate = [&] {
            if (DrawLines(a.log).size() == drawsBefore + 1) c.SetupPlayerMove(SkillType::SPECIAL);
        };
        ASSERT_TRUE(a.RunUntil([&] { return !events.rounds.empty(); }));

        const auto draws = DrawLines(a.log);
        // Exactly two new draws: the engine's and the late tap's. A third would mean that the
        // verdict drew again after the tap.
        ASSERT_EQ(draws.size(), drawsBefore + 2) << "seed " << seed;
        // A search for the prefix that may only start at position 0 is a starts-with check. The
        // engine's draw still uses RANGED, the move stored by the early tap.
        EXPECT_EQ(draws[drawsBefore].rfind("<color=white>PLAYER: RANGED / ", 0), 0u) << draws[drawsBefore];
        const auto& round = events.rounds[0];
        EXPECT_EQ(round.playerMove, SkillType::SPECIAL);
        // A draw against RANGED can give SPECIAL, while one against SPECIAL can not. SPECIAL here
        // would mean that the earlier draw had decided the round.
        EXPECT_NE(round.opponentMove, SkillType::SPECIAL) << "seed " << seed;
        // The opponent's move is also compared with the last logged draw, which catches a stale
        // move that happens not to be SPECIAL.
        EXPECT_EQ(OpponentOf(draws.back()), EnumName(round.opponentMove)) << "seed " << seed;
        EXPECT_EQ(round.playerWon, CombatControl::PlayerWinRound(SkillType::SPECIAL, round.opponentMove));
    }
}

TEST(CombatControl, AnUntappedMatchIsFoughtWithMeleeUntilOneSideIsOut)
{
    CombatArena a(7);
    CombatControl& c = a.Build();
    MatchObserver events;
    c.StartCombat();
    // The limit leaves ample room: seven rounds at about 8 s each take under a minute.
    ASSERT_TRUE(a.RunUntil([&] { return !events.results.empty(); }, 120.0));

    // Each round costs one side one point. Four straight wins end the match soonest, and three
    // points lost on both sides before the deciding round make 3 + 3 + 1 = 7.
    ASSERT_GE(events.rounds.size(), 4u);
    ASSERT_LE(events.rounds.size(), 7u);
    std::int32_t player = 4, opponent = 4;
    // The hit points are recounted from the verdicts alone, starting at 4 and 4, and compared with
    // what each round reported. A lost first round must carry 3 and 4. Ties do not come up,
    // because the opponent never copies the player.
    for (const auto& round : events.rounds) {
        EXPECT_EQ(round.playerMove, SkillType::MELEE);
        EXPECT_NE(round.opponentMove, SkillType::MELEE);
        EXPECT_EQ(round.playerWon, CombatControl::PlayerWinRound(round.playerMove, round.opponentMove));
        (round.playerWon ? opponent : player) -= 1;
        EXPECT_EQ(round.playerHp, player);
        EXPECT_EQ(round.opponentHP, opponent);
    }
    EXPECT_TRUE(player == 0 || opponent == 0);
    // Comparing the whole list also checks that the result was raised only once.
    EXPECT_EQ(events.results, (std::vector<bool>{opponent == 0}));
    EXPECT_EQ(a.log.Contains(opponent == 0 ? "<color=green>YOU WIN</color>" : "<color=red>YOU LOSE</color>"), true);
}

TEST(CombatControl, TheFourthLostRoundLosesTheMatchAndEndsTheRounds)
{
    CombatArena a(3);
    MatchObserver events;
    // The observer exists before the match starts, so no event is missed. The rigging makes the
    // player keep MELEE and lose each round, which fixes the opponent's move as SPECIAL.
    CombatControl& c = StartRiggedMatch(a, SkillType::MELEE, false);
    ASSERT_TRUE(a.RunUntil([&] { return !events.results.empty(); }, 120.0));
    // One more frame gives a repeated verdict or a late event the chance to show up in the counts
    // below.
    a.engine.Step(kFrame);

    // The iterators below point into this local list, so the search and the step back must both
    // use it rather than a new call to texts().
    const auto lines = a.log.texts();
    const auto lose = std::find(lines.begin(), lines.end(), "<color=red>YOU LOSE</color>");
    ASSERT_NE(lose, lines.end());
    // Stepping back from the first line would leave the list, so the verdict must have a line
    // before it.
    ASSERT_NE(lose, lines.begin());
    // The score line comes directly before the verdict and already shows the points after the hit,
    // 0 against 4.
    EXPECT_EQ(*(lose - 1), "<color=red>PLAYER: MELEE 0 / OPPONENT: SPECIAL 4</color>");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "<color=red>YOU LOSE</color>"), 1);
    EXPECT_FALSE(a.log.Contains("YOU WIN"));

    ASSERT_EQ(events.rounds.size(), 4u);
    EXPECT_EQ(events.results, (std::vector<bool>{false}));
    // The match's result comes before the last round's, which carries the loser's 0.
    ASSERT_GE(events.order.size(), 2u);
    // The size is unsigned, so this index is only valid with the two entries asserted above.
    EXPECT_EQ(events.order[events.order.size() - 2], "result");
    EXPECT_EQ(events.order.back(), "round");
    const auto& last = events.rounds.back();
    EXPECT_EQ(last.playerHp, 0);
    EXPECT_EQ(last.opponentHP, 4);
    EXPECT_FALSE(last.playerWon);

    // Over: no tick, no round, however long the scene stays.
    const std::size_t ticks = events.ticks.size();
    a.driver.RunFor(20.0);
    EXPECT_EQ(events.ticks.size(), ticks);
    EXPECT_EQ(events.rounds.size(), 4u);
    EXPECT_EQ(c.playerHp, 0);
}

TEST(CombatControl, BetweenRoundsOneTickOfFiveComesThreeSecondsAfterTheDecision)
{
    CombatArena a(5);
    CombatControl& c = a.Build();
    MatchObserver events;
    c.StartCombat();
    ASSERT_TRUE(a.RunUntil([&] { return !events.rounds.empty(); }));
    // The frame number and the engine's time are both taken at the decision, so the gap can be
    // checked exactly in frames and nearly in seconds.
    const long decided = events.rounds[0].frame;
    const double decidedAt = a.engine.time();
    const std::size_t ticksOfRound = events.ticks.size();

    ASSERT_TRUE(a.RunUntil([&] { return events.ticks.size() > ticksOfRound; }));
    // The time is a sum of many frames, so it is compared with a small tolerance instead of for
    // equality.
    EXPECT_NEAR(a.engine.time() - decidedAt, 3.0, 1e-4);
    // Only the announcing tick has come: the presentation itself raises none.
    ASSERT_EQ(events.ticks.size(), ticksOfRound + 1);
    EXPECT_EQ(events.ticks.back().text, "5");
    // Three seconds at 60 frames a second are 180 frames.
    EXPECT_EQ(events.ticks.back().frame, decided + 180);

    // The countdown runs from the following frame.
    a.engine.Step(kFrame);
    ASSERT_EQ(events.ticks.size(), ticksOfRound + 2);
    EXPECT_EQ(events.ticks.back().frame, decided + 181);
    // The countdown has taken off its first frame, leaving about 4.98 s, which still reads "5".
    // The announcing tick and this one look alike and differ only in their frame.
    EXPECT_EQ(events.ticks.back().text, "5");
    EXPECT_EQ(events.rounds.size(), 1u);
}

TEST(CombatControl, APauseBetweenRoundsLetsThePresentationEndButHoldsTheNextCountdown)
{
    CombatArena a(5);
    CombatControl& c = a.Build();
    MatchObserver events;
    c.StartCombat();
    ASSERT_TRUE(a.RunUntil([&] { return !events.rounds.empty(); }));
    const std::size_t ticksOfRound = events.ticks.size();

    c.PauseCombat(true);
    // Three seconds of presentation and five of countdown make 8 s, so without the pause a second
    // round would be decided within these ten.
    a.driver.RunFor(10.0);
    // The presentation ran on and announced the next round; its countdown waits for the pause.
    ASSERT_EQ(events.ticks.size(), ticksOfRound + 1);
    EXPECT_EQ(events.ticks.back().text, "5");
    EXPECT_EQ(events.rounds.size(), 1u);

    c.PauseCombat(false);
    const long resumed = a.engine.frameCount();
    ASSERT_TRUE(a.RunUntil([&] { return events.rounds.size() == 2; }));
    // A whole countdown from the next frame on, as long as the first round's.
    EXPECT_EQ(events.ticks[ticksOfRound + 1].frame, resumed + 1);
    // Two full countdowns plus the single announcement between them.
    EXPECT_EQ(events.ticks.size(), 2 * ticksOfRound + 1);
}

TEST(CombatControl, AfterTheMatchATapOnlyStoresAndLogsTheMove)
{
    CombatArena a(11);
    MatchObserver events;
    CombatControl& c = StartRiggedMatch(a, SkillType::SPECIAL, true);
    ASSERT_TRUE(a.RunUntil([&] { return !events.results.empty(); }, 120.0));
    EXPECT_EQ(events.results, (std::vector<bool>{true}));
    EXPECT_TRUE(a.log.Contains("<color=green>YOU WIN</color>"));
    EXPECT_TRUE(a.log.Contains("<color=green>PLAYER: SPECIAL HP:4 / OPPONENT: MELEE HP:0</color>"));
    // Five seconds outlast the three of a round's presentation, so whatever the last round still
    // raises or logs comes before the two counts are taken.
    a.driver.RunFor(5.0);
    const std::size_t raised = events.order.size();
    const std::size_t lines = a.log.texts().size();

    c.SetupPlayerMove(SkillType::RANGED);
    EXPECT_EQ(c.playerMove, SkillType::RANGED);
    // The tap draws a new opponent's move even now, against the move just stored.
    EXPECT_NE(c.opponentMove, SkillType::RANGED);
    const auto after = a.log.texts();
    ASSERT_EQ(after.size(), lines + 1);
    EXPECT_EQ(after.back(), "<color=white>PLAYER: RANGED / OPPONENT: " + std::string(EnumName(c.opponentMove)) + "</color>");

    a.driver.RunFor(20.0);
    // The list records ticks, rounds and results together, so one unchanged size covers them all.
    EXPECT_EQ(events.order.size(), raised);
    EXPECT_EQ(c.playerHp, 4);
    EXPECT_EQ(c.opponentHP, 0);
}

TEST(CombatControl, FightersArePlacedScaledAndNamedForTheArena)
{
    struct Case {
        CombatType type;
        engine::Vector3 player, opponent;
        float playerScale, opponentScale;
    };
    // The two fighters stand on the z axis at mirrored distances, and the opponent is 1.2 times
    // the player's size in both arenas: 0.12 to 0.1 indoors, 1.2 to 1.0 outdoors.
    const Case cases[] = {
        {CombatType::INDOOR, {0.0f, 0.0f, 0.13f}, {0.0f, 0.0f, -0.13f}, 0.1f, 0.12f},
        {CombatType::OUTDOOR, {0.0f, 0.0f, 2.5f}, {0.0f, 0.0f, -2.5f}, 1.0f, 1.2f},
    };
    for (const Case& k : cases) {
        CombatArena a(1, k.type);
        CombatControl& c = a.Build();
        SCOPED_TRACE(std::string(EnumName(k.type)));
        EXPECT_EQ(c.playerContainer->localPosition(), k.player);
        EXPECT_EQ(c.opponentContainer->localPosition(), k.opponent);
        // Exactly one child in each container is asserted before the fighters are looked at.
        ASSERT_EQ(c.playerContainer->gameObject().childCount(), 1u);
        ASSERT_EQ(c.opponentContainer->gameObject().childCount(), 1u);
        EXPECT_EQ(a.PlayerFighter().name(), "ZEPHONAR");
        EXPECT_EQ(a.OpponentFighter().name(), "GROMMEK");
        EXPECT_EQ(a.PlayerFighter().transform().localScale(), (engine::Vector3{k.playerScale, k.playerScale, k.playerScale}));
        EXPECT_EQ(a.OpponentFighter().transform().localScale(),
            (engine::Vector3{k.opponentScale, k.opponentScale, k.opponentScale}));
        EXPECT_NE(a.PlayerFighter().GetComponent<game::CombatCharControl>(), nullptr);
        EXPECT_NE(a.OpponentFighter().GetComponent<game::CombatCharControl>(), nullptr);
    }
}

TEST(CombatControl, AFighterMissingFromTheRosterOnlyLosesItsPresentation)
{
    CombatArena a(2);
    // The unknown id has to be in place before Build, which sets up the models and logs the miss.
    game::UserManager::Get().opponentCharID = "NOBODY";
    CombatControl& c = a.Build();
    EXPECT_TRUE(a.log.Contains("SetupModels: no combat model for 'NOBODY'"));
    EXPECT_EQ(c.opponentContainer->gameObject().childCount(), 0u);
    EXPECT_EQ(c.playerContainer->gameObject().childCount(), 1u);

    MatchObserver events;
    c.StartCombat();
    // The rounds need no model: the match still reaches its result, and the shortest one takes
    // four rounds.
    ASSERT_TRUE(a.RunUntil([&] { return !events.results.empty(); }, 120.0));
    EXPECT_GE(events.rounds.size(), 4u);
}
