// What gives a round's blow its weight: the melee winner lunges at the loser and comes back, the
// fighter that is hit flashes and shows the hit point it lost, and the phone jolts.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/ModelPart.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "fixtures/CombatSceneFixture.h"
#include "game/views/combat/CameraProjection.h"
#include "game/views/combat/RoundImpactUI.h"

using namespace combat_scene_test;
using game::RoundImpactUI;

namespace {

// Decides single rounds by hand and watches what the impact view does to the fighters, the HUD and
// the camera over the following moments. ImpactScene loads and deploys a match, and its Decide
// gives RoundImpactUI a round result directly, so a test knows the instant the blow's clock
// starts. The tests then run the driver to times built from RoundImpactUI's own constants and
// compare with values taken before the decision. That order matters: home positions, colours and
// distances must be read before Decide is called.
const std::string kPlayerDamage = std::string(paths::HUD) + "/PlayerDamage";
const std::string kOpponentDamage = std::string(paths::HUD) + "/OpponentDamage";

struct ImpactScene : CombatSceneFixture {
    explicit ImpactScene(CombatType type = CombatType::INDOOR)
    {
        // The fighters are looked up by name under their containers, so the scene must be loaded,
        // deployed and stepped before Player, Opponent or Impact is used.
        Load("ZEPHONAR", type);
        Deploy();
        driver.StepFrames(3); // the HUD's first frame, the fighters shown and standing
    }
    RoundImpactUI& Impact() { return *At(paths::HUD).GetComponent<RoundImpactUI>(); }
    engine::GameObject& Player() { return At(std::string(paths::PLAYER_CONTAINER) + "/ZEPHONAR"); }
    engine::GameObject& Opponent() { return At(std::string(paths::OPPONENT_CONTAINER) + "/GROMMEK"); }
    // A round decided as the round engine tells it, without waiting for a countdown.
    void Decide(bool playerWon, SkillType playerMove, SkillType opponentMove)
    {
        // The winner's side gets 4 and the loser's 3, as after the first hit: a player win sends
        // 4, 3 and a loss 3, 4. The order and the exact types of the values are what the handler
        // receives, hence the explicit int32.
        const game::Payload round{std::int32_t{playerWon ? 4 : 3}, std::int32_t{playerWon ? 3 : 4}, playerWon, playerMove,
            opponentMove};
        Impact().CombatControl_RoundResult_Event(&round);
    }
    // Distance along the ground: height is left out, so fighters of different build are compared
    // by where they stand. A difference of (3, 5, 4) gives 5.
    static float Apart(engine::GameObject& a, engine::GameObject& b)
    {
        engine::Vector3 d = a.transform().position() - b.transform().position();
        return std::sqrt(d.x * d.x + d.z * d.z);
    }
};

// Lists an object's own parts first, then each child's in turn. The order depends only on the
// tree, so two lists taken at different times can be compared entry by entry. Emissive parts are
// left out of the comparison.
std::vector<engine::Color> FigureColours(engine::GameObject& object)
{
    std::vector<engine::Color> colours;
    for (const auto* part : object.GetComponents<engine::render::ModelPart>())
        if (!part->emissive) colours.push_back(part->color);
    for (const auto& child : object.children()) {
        const auto more = FigureColours(*child);
        colours.insert(colours.end(), more.begin(), more.end());
    }
    return colours;
}

TEST(CombatImpact, TheMeleeWinnerLungesUpToTheLoserAndComesBackHome)
{
    struct Case {
        CombatType arena;
        bool playerWins;
    };
    for (const Case c : {Case{CombatType::INDOOR, true}, Case{CombatType::INDOOR, false}, Case{CombatType::OUTDOOR, false}}) {
        ImpactScene s(c.arena);
        engine::GameObject& winner = c.playerWins ? s.Player() : s.Opponent();
        engine::GameObject& loser = c.playerWins ? s.Opponent() : s.Player();
        // Position and distance are taken before the round is decided, as the lunge moves the
        // winner.
        const engine::Vector3 home = winner.transform().localPosition();
        const float before = ImpactScene::Apart(winner, loser);
        // Whichever side wins gets the melee move and the loser the ranged one, so the lunge is
        // expected from the winner.
        s.Decide(c.playerWins, c.playerWins ? SkillType::MELEE : SkillType::RANGED,
            c.playerWins ? SkillType::RANGED : SkillType::MELEE);
        // Just past the way out, while the winner is held at the loser. The second run adds the
        // hold and the way back, which ends 0.05 s after the whole lunge.
        s.driver.RunFor(RoundImpactUI::LUNGE_OUT + 0.05);
        // The two radii together are the distance at which the figures meet. With radii of 0.4 and
        // 0.6 the contact distance is 1.0, and 0.95 to 1.05 is accepted.
        const float contact = RoundImpactUI::ContactRadius(winner) + RoundImpactUI::ContactRadius(loser);
        EXPECT_NEAR(ImpactScene::Apart(winner, loser), contact, contact * 0.05f) << "at the loser, not into it";
        // Guards against fighters that already stood at contact distance: the gap must have shrunk
        // by more than a quarter.
        EXPECT_LT(ImpactScene::Apart(winner, loser), before * 0.75f);
        s.driver.RunFor(RoundImpactUI::LUNGE_HOLD + RoundImpactUI::LUNGE_BACK);
        // Compared exactly, so even a small drift left over from the lunge fails.
        EXPECT_EQ(winner.transform().localPosition(), home) << "back where the round engine put it";
        EXPECT_FLOAT_EQ(ImpactScene::Apart(winner, loser), before);
    }
}

TEST(CombatImpact, OnlyTheMeleeMoveLunges)
{
    for (const SkillType move : {SkillType::RANGED, SkillType::SPECIAL}) {
        ImpactScene s;
        const engine::Vector3 home = s.Player().transform().localPosition();
        s.Decide(true, move, move == SkillType::RANGED ? SkillType::SPECIAL : SkillType::MELEE);
        // Checked after each frame, because a fighter that lunged and came back would look unmoved
        // at the end.
        for (int i = 0; i < 60; ++i) {
            s.engine.Step(kFrame);
            ASSERT_EQ(s.Player().transform().localPosition(), home) << game::EnumName(move);
        }
    }
}

TEST(CombatImpact, TheFighterHitFlashesAndItsLostHitPointRisesOverItsHead)
{
    ImpactScene s;
    engine::GameObject& hit = s.Player();
    const std::vector<engine::Color> own = FigureColours(hit);
    const std::vector<engine::Color> winnerOwn = FigureColours(s.Opponent());
    s.Decide(false, SkillType::RANGED, SkillType::MELEE);
    // Stops 0.05 s short of the blow; the 0.07 s run further down then lands about 0.02 s after
    // it, while the flash is fresh.
    s.driver.RunFor(RoundImpactUI::MELEE_IMPACT - 0.05);
    EXPECT_EQ(FigureColours(hit), own) << "not before the blow lands";
    EXPECT_FALSE(s.Shown(kPlayerDamage));

    s.driver.RunFor(0.07);
    const std::vector<engine::Color> flashed = FigureColours(hit);
    ASSERT_EQ(flashed.size(), own.size());
    // Every part of the figure well on its way to white.
    auto fromWhite = [](engine::Color c) { return (1.0f - c.r) + (1.0f - c.g) + (1.0f - c.b); };
    // Each part must have lost at least about 40 percent of its distance from white. A colour of
    // (0.2, 0.4, 0.6) is 1.8 away, so the flashed one must be under 1.09. The extra 0.01 lets a
    // part that is white from the start pass, since 0 is not less than 0.
    for (std::size_t i = 0; i < own.size(); ++i)
        EXPECT_LT(fromWhite(flashed[i]), 0.6f * fromWhite(own[i]) + 0.01f) << "part " << i;
    EXPECT_EQ(FigureColours(s.Opponent()), winnerOwn) << "the winner does not";

    ASSERT_TRUE(s.Shown(kPlayerDamage));
    EXPECT_FALSE(s.Shown(kOpponentDamage));
    EXPECT_EQ(s.Text(kPlayerDamage), RoundImpactUI::DAMAGE_TEXT);
    // Over the head on the screen, not over the figure.
    const auto& camera = *s.At(paths::AR_CAMERA).GetComponent<engine::render::Camera>();
    const auto& hud = *s.At(paths::HUD).GetComponent<engine::ui::RectTransform>();
    // The fighter's position plus its height gives the top of the head in the world, which is then
    // projected to the canvas so that it can be compared with the number's rect.
    const engine::Vector3 head = hit.transform().position() + engine::Vector3{0.0f, RoundImpactUI::TopHeight(hit), 0.0f};
    const auto top = game::CanvasPointOf(camera, game::CameraViewRect(camera, hud.WorldRect()), head);
    ASSERT_TRUE(top);
    const engine::ui::Rect number = s.At(kPlayerDamage).GetComponent<engine::ui::RectTransform>()->WorldRect();
    EXPECT_GT(number.y, top->y);
    // The number need not be centred on the head exactly, but the head must lie within its width.
    EXPECT_NEAR(number.center().x, top->x, number.width * 0.5f);
    const float startY = number.y;
    // This run and the one at the end add up to 1.1 times DAMAGE_TIME: the first stops while the
    // number is still fading, the second after it has gone.
    s.driver.RunFor(RoundImpactUI::DAMAGE_TIME * 0.6);
    EXPECT_GT(s.At(kPlayerDamage).GetComponent<engine::ui::RectTransform>()->WorldRect().y, startY) << "it rises";
    EXPECT_LT(s.At(kPlayerDamage).GetComponent<engine::ui::Label>()->color.a, 1.0f) << "and fades";

    EXPECT_EQ(FigureColours(hit), own) << "the flash is over, every colour back as it was";
    s.driver.RunFor(RoundImpactUI::DAMAGE_TIME * 0.5);
    EXPECT_FALSE(s.Shown(kPlayerDamage));
}

TEST(CombatImpact, ThePhoneJoltsWhenTheBlowLandsThenSwaysOnAsBefore)
{
    ImpactScene s;
    engine::Transform& camera = s.At(paths::AR_CAMERA).transform();
    // Measures the largest turn between two neighbouring frames. A slow sway can travel far in
    // total yet stays small per frame, while a jolt shows as one large step.
    auto largestStep = [&](double seconds) {
        float largest = 0.0f;
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            const engine::Vector3 before = camera.localEulerAngles();
            s.engine.Step(kFrame);
            largest = std::max(largest, engine::Vector3::Distance(before, camera.localEulerAngles()));
        }
        return largest;
    };
    const float swaying = largestStep(0.5);
    EXPECT_LT(swaying, 0.05f) << "a hand-held phone moves slowly";
    s.Decide(false, SkillType::RANGED, SkillType::MELEE);
    // Stops a frame before the blow, so the measured window that follows includes the frame in
    // which it lands.
    s.driver.RunFor(RoundImpactUI::MELEE_IMPACT - kFrame);
    EXPECT_GT(largestStep(0.3), 0.3f) << "the blow jolts it";
    // With the 0.3 s just measured, this leaves the jolt about 0.4 s to die down before the sway
    // is measured again.
    s.driver.RunFor(0.1);
    EXPECT_LT(largestStep(0.5), 0.05f) << "a moment only";
}

} // namespace
