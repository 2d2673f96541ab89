// The projectile skill: each show of its effect object starts one flight from the start mark to
// the end mark, after `delay`, over `time`, ending hidden at the start mark.
#include "game/skills/ZephonBuzzsawSkill.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/combat/CombatCharControl.h"
#include "game/scenes/fighters/FighterTemplates.h"

namespace {

constexpr float kFrame = 1.0f / 100.0f;
// The presenter hides its effect objects this long after showing them.
constexpr double kEffectShown = 1.5;
constexpr engine::Vector3 kStart{1.0f, 2.0f, 0.0f};
constexpr engine::Vector3 kEnd{1.0f, 2.0f, 4.0f};

// An effect object carrying the skill, the projectile and the two marks, hidden as in a template.
struct SkillScene {
    engine::Engine engine{{}, {}};
    engine::HeadlessDriver driver{engine, kFrame};
    engine::GameObject& fighter = engine.CreateObject("Fighter");
    engine::GameObject& effect = engine.CreateObject("RangedVFX", &fighter);
    engine::GameObject& saw = engine.CreateObject("Buzzsaw", &effect);
    engine::GameObject& startMark = engine.CreateObject("StartMark", &effect);
    engine::GameObject& endMark = engine.CreateObject("EndMark", &effect);
    game::ZephonBuzzsawSkill* skill = nullptr;

    SkillScene(float delay, float time)
    {
        fighter.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
        startMark.transform().SetLocalPosition({0.0f, 2.0f, 0.0f});
        endMark.transform().SetLocalPosition({0.0f, 2.0f, 4.0f});
        saw.transform().SetLocalPosition({0.0f, 0.0f, 9.0f}); // anywhere: the use puts it at the start
        saw.SetActive(false);
        effect.SetActive(false);
        skill = &effect.AddComponent<game::ZephonBuzzsawSkill>();
        skill->buzzsaw = &saw;
        skill->startPos = &startMark;
        skill->endPos = &endMark;
        skill->delay = delay;
        skill->time = time;
    }

    // Shows the effect; RunFromShow hides it again kEffectShown later, as the presenter does.
    void Show()
    {
        showAt_ = engine.time();
        effect.SetActive(true);
    }
    // Steps until `seconds` after the show.
    void RunFromShow(double seconds)
    {
        const double hideAt = showAt_ + kEffectShown;
        while (engine.time() < showAt_ + seconds - 1e-6) {
            engine.Step(kFrame);
            if (effect.activeSelf() && engine.time() >= hideAt - 1e-6) effect.SetActive(false);
        }
    }

private:
    double showAt_ = 0.0;
};

void ExpectAt(const engine::GameObject& object, engine::Vector3 expected, float tolerance = 1e-4f)
{
    const engine::Vector3 p = object.transform().position();
    EXPECT_NEAR(p.x, expected.x, tolerance);
    EXPECT_NEAR(p.y, expected.y, tolerance);
    EXPECT_NEAR(p.z, expected.z, tolerance);
}

TEST(ZephonBuzzsawSkill, FliesOneSecondByDefault)
{
    EXPECT_FLOAT_EQ(game::ZephonBuzzsawSkill{}.time, 1.0f);
    EXPECT_FLOAT_EQ(game::ZephonBuzzsawSkill{}.delay, 0.0f);
}

struct FlightCase {
    const char* name;
    float delay;
    float time;
    bool flies;      // the flight starts at all
    double landsAt;  // seconds after the show when the projectile is back at the start, hidden
};

class BuzzsawFlight : public ::testing::TestWithParam<FlightCase> {};

TEST_P(BuzzsawFlight, FliesFromStartToEndThenWaitsHiddenAtTheStart)
{
    const FlightCase c = GetParam();
    SkillScene s(c.delay, c.time);
    s.Show();
    EXPECT_FALSE(s.saw.activeSelf());
    ExpectAt(s.saw, kStart);

    if (!c.flies) {
        // The effect is hidden before the delay has passed: the flight never begins.
        s.RunFromShow(c.delay + 1.0);
        EXPECT_FALSE(s.saw.activeSelf());
        ExpectAt(s.saw, kStart);
        return;
    }
    s.RunFromShow(c.delay - 0.05);
    EXPECT_FALSE(s.saw.activeSelf()) << "shown before its delay";
    s.RunFromShow(c.delay + 0.05);
    EXPECT_TRUE(s.saw.activeSelf());
    s.RunFromShow(c.landsAt - 0.05);
    EXPECT_TRUE(s.saw.activeSelf()) << "still flying, whether or not its effect is shown";
    EXPECT_GT(s.saw.transform().position().z, 3.5f);
    s.RunFromShow(c.landsAt + 0.05);
    EXPECT_FALSE(s.saw.activeSelf());
    ExpectAt(s.saw, kStart);
}

INSTANTIATE_TEST_SUITE_P(Cases, BuzzsawFlight,
    ::testing::Values(FlightCase{"NoDelay", 0.0f, 1.0f, true, 1.0},
        FlightCase{"OutlivesItsEffect", 0.5f, 2.0f, true, 2.5},
        FlightCase{"DelayLongerThanItsEffect", 2.0f, 1.0f, false, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZephonBuzzsawSkill, SlowsDownTowardsTheEndMark)
{
    SkillScene s(0.0f, 2.0f);
    s.Show();
    s.driver.StepFrames(1); // the delay of zero still waits for the next frame
    ASSERT_TRUE(s.saw.activeSelf());
    const double startedAt = s.engine.time();
    s.driver.RunFor(1.0);
    // Out-quadratic: half the time covers three quarters of the way.
    const float fraction = (s.saw.transform().position().z - kStart.z) / (kEnd.z - kStart.z);
    const float t = static_cast<float>((s.engine.time() - startedAt) / 2.0);
    EXPECT_NEAR(fraction, 1.0f - (1.0f - t) * (1.0f - t), 0.01f);
    EXPECT_NEAR(fraction, 0.75f, 0.02f);
}

TEST(ZephonBuzzsawSkill, FliesToWhereTheMarksAreAtEachUse)
{
    SkillScene s(0.0f, 1.0f);
    s.fighter.transform().SetLocalPosition({-3.0f, 0.0f, 0.0f});
    s.Show();
    ExpectAt(s.saw, {-3.0f, 2.0f, 0.0f});
    s.RunFromShow(0.99);
    EXPECT_NEAR(s.saw.transform().position().x, -3.0f, 1e-4f);
    EXPECT_NEAR(s.saw.transform().position().z, 4.0f, 0.01f);
}

TEST(ZephonBuzzsawSkill, StartsANewFlightEachTimeItsEffectIsShown)
{
    SkillScene s(0.0f, 1.0f);
    for (int use = 0; use < 2; ++use) {
        s.Show();
        s.RunFromShow(0.5);
        EXPECT_TRUE(s.saw.activeSelf()) << "use " << use;
        s.RunFromShow(2.0);
        EXPECT_FALSE(s.saw.activeSelf()) << "use " << use;
        ExpectAt(s.saw, kStart);
    }
}

TEST(ZephonBuzzsawSkill, RidesOnEveryFightersRangedEffect)
{
    engine::Engine engine{{}, {}};
    game::RegisterFighterTemplates(engine.assets());
    for (std::string_view name : game::FIGHTER_TEMPLATE_NAMES) {
        engine::GameObject& fighter = engine.Instantiate(*engine.assets().Prefab(name));
        auto* presenter = fighter.GetComponent<game::CombatCharControl>();
        ASSERT_NE(presenter, nullptr) << name;
        ASSERT_NE(presenter->skill02_VFX, nullptr) << name;
        auto* skill = presenter->skill02_VFX->GetComponent<game::ZephonBuzzsawSkill>();
        ASSERT_NE(skill, nullptr) << name;
        // The copy's skill flies the copy's own projectile between the copy's own marks.
        EXPECT_EQ(skill->buzzsaw, presenter->skill02_VFX->Find("Buzzsaw")) << name;
        EXPECT_EQ(skill->startPos, presenter->skill02_VFX->Find("StartMark")) << name;
        EXPECT_EQ(skill->endPos, presenter->skill02_VFX->Find("EndMark")) << name;
    }
}

} // namespace
