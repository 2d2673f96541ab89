/*
 * Runs the pose strip in a menu scene whose roster holds a character with three poses, one with
 * two and one with none. The tests call Setup with a character's identifier, let frames pass, and
 * then read the button list, the current index, the content's x and the recorded announcements. A
 * selection sets the index and announces its pose at once, while the content travels there over
 * the following frames. Steps are ignored during that snap, so the tests wait 0.6 seconds before
 * the next one.
 */
#include "game/components/ui/CharPoseSelectBarUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Transform.h"
#include "engine/ui/UiInput.h"
#include "fixtures/MenuWorld.h"
#include "game/components/ui/MenuComponentBuilders.h"

using namespace game;
using namespace menu_test;

namespace {

// Button width 200 plus spacing 20, as passed to the builder below; pose i is centred at x = -220
// * i.
constexpr float kStep = 220.0f;

struct PoseScene : MenuWorld {
    const engine::Sprite* heroBackground = engine.assets().LoadSprite("poses/hero_background");
    const engine::Sprite* monsterBackground = engine.assets().LoadSprite("poses/monster_background");
    CharPoseSelectBarUI* bar = nullptr;
    // Keeps the announced poses in order, so a test can see repeats and silence as well as the
    // latest selection.
    StringRecorder<CharPoseSelectBarUI> selected{CharPoseSelectBarUI::PoseSelect_Event};

    PoseScene()
    {
        // The character type picks the background: HERO's gets the first sprite of the list given
        // to the builder, MONSTER's the second.
        AddEntry("HERO", ItemType::CHARACTER, CharType::ZEPHON);
        for (const char* pose : {"P1", "P2", "P3"}) AddPose("HERO", pose);
        AddEntry("MONSTER", ItemType::CHARACTER, CharType::KAIJU);
        for (const char* pose : {"M1", "M2"}) AddPose("MONSTER", pose);
        // In the roster but without poses, which is a different case from an identifier the roster
        // lacks.
        AddEntry("NOPOSES");
        // The pose strip builds every pose: the catalog is not consulted.
        bar = &BuildCharPoseSelectBar(
            *canvas, {1000.0f, 240.0f}, {200.0f, 200.0f}, 20.0f, {heroBackground, monsterBackground});
        Frames(1);
    }

    std::vector<std::string> Buttons() const
    {
        std::vector<std::string> names;
        // Reads the bar's own list, which is up to date when Setup returns; removed buttons can
        // stay among the container's children until the frame ends.
        for (const CharPoseButtonUI* b : bar->charPoseButtonList) names.push_back(b->gameObject().name());
        return names;
    }
    float ContentX() const { return bar->objContainer->transform().localPosition().x; }
};

} // namespace

TEST(CharPoseSelectBarUI, BuildsOneButtonPerPoseWithIconNameAndTheHeroBackground)
{
    PoseScene scene;
    scene.bar->Setup("HERO");
    EXPECT_EQ(scene.Buttons(), (std::vector<std::string>{"P1", "P2", "P3"}));
    for (const CharPoseButtonUI* b : scene.bar->charPoseButtonList) {
        EXPECT_EQ(b->background->sprite, scene.heroBackground);
        EXPECT_EQ(b->poseNameText->text, "Name of " + b->gameObject().name());
        EXPECT_EQ(b->poseIcon->sprite->name, "poses/" + b->gameObject().name());
    }
    EXPECT_EQ(scene.bar->currentCharIndex, 0);
    // Setup itself announces the first pose; no tap or step is needed.
    EXPECT_EQ(scene.selected.raised, (std::vector<std::string>{"P1"}));
}

TEST(CharPoseSelectBarUI, MonsterPosesTakeTheSecondBackground)
{
    PoseScene scene;
    scene.bar->Setup("MONSTER");
    ASSERT_EQ(scene.Buttons().size(), 2u);
    for (const CharPoseButtonUI* b : scene.bar->charPoseButtonList) EXPECT_EQ(b->background->sprite, scene.monsterBackground);
}

TEST(CharPoseSelectBarUI, ABackgroundListTooShortLeavesTheBackgroundAsItIs)
{
    PoseScene scene;
    // Shortened on the template before Setup. A monster needs the second entry, which is now gone,
    // so its buttons keep a null sprite.
    scene.bar->charPoseButtonUI->backgroundList.resize(1);
    scene.bar->Setup("MONSTER");
    for (const CharPoseButtonUI* b : scene.bar->charPoseButtonList) EXPECT_EQ(b->background->sprite, nullptr);
}

TEST(CharPoseSelectBarUI, ANewCharacterResetsTheSelectionToItsFirstPose)
{
    PoseScene scene;
    scene.bar->Setup("HERO");
    scene.Seconds(0.6);
    scene.bar->CharacterSelectMoveByIndex(+2);
    scene.Seconds(0.6);
    ASSERT_EQ(scene.bar->currentCharIndex, 2);
    ASSERT_FLOAT_EQ(scene.ContentX(), -2.0f * kStep);

    // The old index 2 does not exist among two poses. Setup goes back to 0 here, whereas the
    // character strip keeps its position over a later Setup.
    scene.bar->Setup("MONSTER");
    EXPECT_EQ(scene.Buttons(), (std::vector<std::string>{"M1", "M2"}));
    EXPECT_EQ(scene.bar->currentCharIndex, 0);
    EXPECT_EQ(scene.selected.raised.back(), "M1");
    scene.Seconds(0.6);
    EXPECT_FLOAT_EQ(scene.ContentX(), 0.0f);
}

TEST(CharPoseSelectBarUI, ACharacterWithoutPosesEmptiesTheStripAndAnnouncesNothing)
{
    PoseScene scene;
    scene.bar->Setup("HERO");
    scene.Seconds(0.6);
    const std::size_t before = scene.selected.raised.size();

    for (const char* id : {"NOPOSES", "NOT_IN_THE_ROSTER"}) {
        scene.bar->Setup(id);
        // The removed buttons leave the container at the end of the frame, so the children are
        // counted after it.
        scene.Frames(1);
        EXPECT_TRUE(scene.Buttons().empty()) << id;
        EXPECT_EQ(scene.bar->objContainer->gameObject().childCount(), 0u) << id;
        EXPECT_EQ(scene.selected.raised.size(), before) << id;
        // With no buttons there is no pose to name, so both calls must stay silent.
        scene.bar->CharacterSelectMoveByIndex(+1);
        scene.bar->CharacterSelectMove();
        EXPECT_EQ(scene.selected.raised.size(), before) << id;
    }

    scene.bar->Setup("MONSTER");
    EXPECT_EQ(scene.Buttons().size(), 2u);
    EXPECT_EQ(scene.selected.raised.back(), "M1");
}

TEST(CharPoseSelectBarUI, SnapsStepsAndMidpointsWorkAsOnTheCharacterStrip)
{
    PoseScene scene;
    scene.bar->Setup("HERO");
    // Setup has started a snap to pose 0, and three frames later it is still running.
    scene.Frames(3);
    scene.bar->CharacterSelectMoveByIndex(+1); // during the snap: ignored
    EXPECT_EQ(scene.bar->currentCharIndex, 0);
    scene.Seconds(0.6);

    scene.bar->CharacterSelectMoveByIndex(+5); // clamped to the last pose
    EXPECT_EQ(scene.bar->currentCharIndex, 2);
    scene.Seconds(0.6);
    scene.bar->CharacterSelectMoveByIndex(+1); // beyond the end: the last pose again
    // P3 is listed twice because a step clamped to the current pose still counts as a selection.
    EXPECT_EQ(scene.selected.raised, (std::vector<std::string>{"P1", "P3", "P3"}));
    scene.Seconds(0.6);

    engine::Transform& content = scene.bar->objContainer->transform();
    // At x = -110 the strip is 0.5 steps from rest, which rounds to 0; the index drops from 2 and
    // the snap then brings the content back to 0.
    content.SetLocalPosition({-0.5f * kStep, 0.0f, 0.0f}); // a half: to the even pose 0
    scene.Frames(1);
    EXPECT_EQ(scene.bar->currentCharIndex, 0);
    scene.Seconds(0.6);
    EXPECT_FLOAT_EQ(scene.ContentX(), 0.0f);
}

TEST(CharPoseSelectBarUI, TappingAPoseCentresItAndAnnouncesIt)
{
    PoseScene scene;
    // Two channels take part: the button raises its own, and the bar raises PoseSelect_Event for
    // the pose it has centred.
    StringRecorder<CharPoseButtonUI> tapped{CharPoseButtonUI::Select_Event};
    scene.bar->Setup("HERO");
    scene.Seconds(0.6);
    engine::ui::UiInput input(scene.engine);
    ASSERT_TRUE(input.TapPath("Canvas/CharPoseSelectBar/Viewport/Content/P3"));
    EXPECT_EQ(tapped.raised, (std::vector<std::string>{"P3"}));
    EXPECT_EQ(scene.selected.raised.back(), "P3");
    scene.Seconds(0.6);
    EXPECT_FLOAT_EQ(scene.ContentX(), -2.0f * kStep);
}
