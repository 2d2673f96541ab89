// The two fighter controllers: which effect and sound each animation brings, and the hiding
// of effects 1.5 seconds after each call.
#include "prototype/FighterAnimController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "prototype/GrommekAnimController.h"
#include "prototype/ZephonAnimController.h"

using engine::GameObject;
using prototype::FighterAnimController;

namespace {
// Drives both fighter controllers through real engine frames and reads the result from outside:
// the animator's "Animation" integer, the active child objects and the clips the audio output
// recorded. A Fighter builds an engine, one model and one of the two controllers, then steps a
// frame so the controller is ready before a test calls SetupAnim. Showing an effect and playing a
// sound happen within that call, while hiding needs the driver to advance time. With 60 steps a
// second, the hiding delay of 1.5 seconds is 90 frames.
constexpr float kStep = 1.0f / 60.0f;

// Members are initialised in the order they are declared. The engine must stay first, because the
// driver refers to it and GameObject::Create is given no engine of its own. The animator and
// source are added before the constructor body adds the controller that looks for them.
struct Fighter {
    engine::Engine engine{{}, {}};
    engine::HeadlessDriver driver{engine, kStep};
    GameObject& model = GameObject::Create("Fighter");
    engine::Animator& animator = model.AddComponent<engine::Animator>();
    engine::AudioSource& source = model.AddComponent<engine::AudioSource>();
    FighterAnimController* controller = nullptr;

    // A fighter with every effect and clip set up, or with none.
    Fighter(bool grommek, bool equipped = true)
    {
        if (grommek)
            controller = &model.AddComponent<prototype::GrommekAnimController>();
        else
            controller = &model.AddComponent<prototype::ZephonAnimController>();
        // The fields are filled before the first frame is stepped. When equipped is false they
        // keep their defaults, which is the setup for the test of a bare fighter.
        if (equipped) {
            controller->skill01_VFX = &Effect("Skill01");
            controller->skill02_VFX = &Effect("Skill02");
            controller->skill03_VFX = &Effect("Skill03");
            controller->hit_VFX = &Effect("Hit");
            controller->skill01_SFX = engine::Resources::LoadClip("skill01");
            controller->skill02_SFX = engine::Resources::LoadClip("skill02");
            controller->skill03_SFX = engine::Resources::LoadClip("skill03");
            controller->win_SFX = engine::Resources::LoadClip("win");
            controller->lose_SFX = engine::Resources::LoadClip("lose");
        }
        driver.StepFrames(1); // Start takes the animator and the source
    }

    // The effect is a direct child of the model and starts inactive, so ShownEffects finds it by
    // name only once something has activated it.
    GameObject& Effect(const std::string& name)
    {
        GameObject& vfx = GameObject::Create(name, &model);
        vfx.SetActive(false);
        return vfx;
    }
    // Looks at direct children and their own active flag only. Names come back in child order, and
    // the tests compare the whole list, so an extra effect fails as surely as a missing one.
    std::vector<std::string> ShownEffects() const
    {
        std::vector<std::string> shown;
        for (const auto& child : model.children())
            if (child->activeSelf()) shown.push_back(child->name());
        return shown;
    }
    // Returns all clips recorded so far, oldest first, not just the one now playing. The cast
    // relies on an engine made with an empty configuration using the recording output; another
    // output type here would make it undefined behaviour. The const_cast lets this const method
    // call audio().
    std::vector<std::string> Played() const
    {
        std::vector<std::string> clips;
        for (const auto& p : static_cast<engine::RecordingAudioOutput&>(const_cast<engine::Engine&>(engine).audio()).played())
            clips.push_back(p.clip);
        return clips;
    }
};

using Names = std::vector<std::string>;
} // namespace

TEST(FighterAnimController, StartTakesTheAnimatorAndSourceOfItsOwnObject)
{
    Fighter f(false);
    EXPECT_EQ(f.controller->anim, &f.animator);
    EXPECT_EQ(f.controller->audio, &f.source);
}

TEST(FighterAnimController, EachAnimationBringsItsEffectAndSound)
{
    struct Case {
        bool grommek;
        int anim;
        Names effects;
        Names sounds;
    };
    // Besides the six animations with an effect or sound, the rows hold 0, -1, 7 and 9, which must
    // reach the animator but bring nothing else.
    const Case cases[] = {
        {true, 0, {}, {}},
        {true, 1, {"Skill01"}, {"skill01"}},
        {true, 2, {"Skill02"}, {"skill02"}},
        {true, 3, {"Skill03"}, {"skill03"}},
        {true, 4, {"Hit"}, {}},
        {true, 5, {}, {"lose"}},
        {true, 6, {}, {"win"}},
        {true, 7, {}, {}},
        {true, -1, {}, {}},
        {false, 0, {}, {}},
        {false, 1, {"Skill01"}, {"skill01"}},
        {false, 2, {}, {"skill02"}}, // Zephonar's quickshot has no effect object
        {false, 3, {"Skill03"}, {"skill03"}},
        {false, 4, {"Hit"}, {}},
        {false, 5, {}, {"lose"}},
        {false, 6, {}, {"win"}},
        {false, 9, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.grommek ? "Grommek " : "Zephonar ") + std::to_string(c.anim));
        // A new Fighter for each row starts with an empty sound history and no hiding still
        // pending from the row before.
        Fighter f(c.grommek);
        f.controller->SetupAnim(c.anim);
        EXPECT_EQ(f.animator.GetInteger("Animation"), c.anim);
        EXPECT_EQ(f.ShownEffects(), c.effects);
        EXPECT_EQ(f.Played(), c.sounds);
        f.driver.RunFor(1.5);
        EXPECT_EQ(f.ShownEffects(), Names{});
    }
}

TEST(FighterAnimController, AnEffectIsHiddenOneAndAHalfSecondsAfterTheCallThatShowedIt)
{
    for (bool grommek : {true, false}) {
        SCOPED_TRACE(grommek ? "Grommek" : "Zephonar");
        Fighter f(grommek);
        f.controller->SetupAnim(1);
        f.driver.StepFrames(1);
        // Animation 0 shows nothing, and the effect already on view must outlast the change. This
        // call comes one frame after the first, so a hiding counted from it would fall on frame
        // 91, not on frame 90 as checked below.
        f.controller->SetupAnim(0);
        EXPECT_EQ(f.ShownEffects(), Names{"Skill01"});
        f.driver.StepFrames(88); // 89 frames after the first call: a frame short of 1.5 s
        EXPECT_EQ(f.ShownEffects(), Names{"Skill01"});
        f.driver.StepFrames(1);
        EXPECT_EQ(f.ShownEffects(), Names{});
        EXPECT_EQ(f.Played(), Names{"skill01"});
        EXPECT_EQ(f.animator.GetInteger("Animation"), 0);
    }
}

// The effect is shown at 0 s and again at 1.0 s. The first call's hiding falls at 1.5 s and wins,
// although the second call's own hiding is not due until 2.5 s.
TEST(FighterAnimController, AnEarlierHidingIsNotCancelledByALaterCall)
{
    Fighter f(true);
    f.controller->SetupAnim(3);
    f.driver.RunFor(1.0);
    f.controller->SetupAnim(3); // shown again, yet the first hiding still falls half a second on
    f.driver.RunFor(0.5);
    EXPECT_EQ(f.ShownEffects(), Names{});
    EXPECT_EQ(f.Played(), (Names{"skill03", "skill03"}));
}

TEST(FighterAnimController, ZephonarNeverTouchesItsQuickshotEffect)
{
    Fighter f(false);
    // The effect is switched on by hand because this controller does not show it. After 2 seconds
    // the hiding from SetupAnim(1) has passed, so Skill01 is gone while Skill02 must still be on
    // view.
    f.controller->skill02_VFX->SetActive(true);
    f.controller->SetupAnim(1);
    f.driver.RunFor(2.0);
    EXPECT_EQ(f.ShownEffects(), Names{"Skill02"});
}

TEST(FighterAnimController, AFighterWithoutEffectsOrClipsOnlySetsItsAnimation)
{
    for (bool grommek : {true, false}) {
        Fighter f(grommek, false);
        for (int anim = -1; anim <= 7; ++anim) {
            f.controller->SetupAnim(anim);
            EXPECT_EQ(f.animator.GetInteger("Animation"), anim);
        }
        // Runs past the 1.5 second mark so that the hidings also take place with no effects
        // assigned.
        f.driver.RunFor(2.0);
        EXPECT_TRUE(f.Played().empty());
    }
}

TEST(FighterAnimController, ANewSoundCutsOffTheOneStillPlaying)
{
    Fighter f(true);
    // No frame passes between the two calls, so the first sound has had no time to end by itself.
    f.controller->SetupAnim(1);
    f.controller->SetupAnim(6);
    EXPECT_EQ(f.source.clip, f.controller->win_SFX);
    const auto& played = static_cast<engine::RecordingAudioOutput&>(f.engine.audio()).played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].sourceId, played[1].sourceId); // one channel: the second replaces the first
}
