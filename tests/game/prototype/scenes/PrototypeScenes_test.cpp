// The prototype's build and scenes: the title screen first, and every button reachable by a
// tap on its centre, inside the screen, with the end banner shown or not.
#include "prototype/scenes/PrototypeBuildProfile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/ui/Button.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "prototype/scenes/PrototypeArenaScene.h"
#include "prototype/scenes/PrototypeTitleScene.h"

using engine::GameObject;

namespace {
// Boots the prototype's real scenes and checks their order and the reach of their buttons.
// CollectButtons gathers the visible buttons from the root objects down, and
// ExpectEveryButtonReachable checks each one's rectangle and casts a ray at its centre. Every test
// steps a frame after booting, before it looks at the scene.
constexpr float kStep = 1.0f / 60.0f;

void CollectButtons(GameObject& object, std::vector<engine::ui::Button*>& out)
{
    // An inactive object ends the search of its whole branch, since nothing beneath it can be seen
    // or tapped.
    if (!object.activeInHierarchy()) return;
    if (auto* button = object.GetComponent<engine::ui::Button>()) out.push_back(button);
    for (const auto& child : object.children()) CollectButtons(*child, out);
}

void ExpectEveryButtonReachable(engine::Engine& engine)
{
    std::vector<engine::ui::Button*> buttons;
    for (GameObject* root : engine.RootObjects()) CollectButtons(*root, buttons);
    // Without this, a scene with no visible buttons would pass with nothing checked.
    ASSERT_FALSE(buttons.empty());
    for (engine::ui::Button* button : buttons) {
        SCOPED_TRACE(button->gameObject().Path());
        const auto rect = button->GetComponent<engine::ui::RectTransform>()->WorldRect();
        EXPECT_GE(rect.x, 0.0f);
        EXPECT_GE(rect.y, 0.0f);
        EXPECT_LE(rect.xMax(), 1080.0f);
        EXPECT_LE(rect.yMax(), 1920.0f);
        // A disabled button must still lie within the 1080 by 1920 screen, but is not expected to
        // answer the ray.
        if (button->IsInteractable()) {
            // The ray must return this very button, so another one lying over its centre fails the
            // check.
            EXPECT_EQ(engine::ui::GraphicRaycaster::RaycastAll(engine, rect.center()), button);
        }
    }
}
} // namespace

TEST(PrototypeBuildProfile, TheTitleScreenComesFirstAndLeadsIntoTheArena)
{
    const engine::BuildProfile profile = prototype::MakePrototypeBuildProfile();
    ASSERT_EQ(profile.size(), 2u);
    EXPECT_EQ(profile.At(0)->name, prototype::PROTOTYPE_TITLE_SCENE);
    EXPECT_EQ(profile.At(1)->name, prototype::PROTOTYPE_ARENA_SCENE);

    engine::Engine engine{{}, prototype::MakePrototypeBuildProfile()};
    engine.Boot();
    engine.Step(kStep);
    EXPECT_EQ(engine.activeSceneIndex(), 0);
    // The click only asks for the arena; the step after it carries out the change of scene.
    engine.Find(prototype::title_paths::START_BUTTON)->GetComponent<engine::ui::Button>()->Click();
    engine.Step(kStep);
    EXPECT_EQ(engine.activeSceneName(), prototype::PROTOTYPE_ARENA_SCENE);
}

TEST(PrototypeScenes, EveryButtonOfTheTitleScreenAnswersATapOnItsCentre)
{
    engine::Engine engine{{}, prototype::MakePrototypeBuildProfile()};
    engine.Boot(prototype::PROTOTYPE_TITLE_SCENE);
    engine.Step(kStep);
    ExpectEveryButtonReachable(engine);
}

TEST(PrototypeScenes, EveryButtonOfTheArenaAnswersATapOnItsCentreBannerOrNot)
{
    engine::Engine engine{{}, prototype::MakePrototypeBuildProfile()};
    engine.Boot(prototype::PROTOTYPE_ARENA_SCENE);
    engine.Step(kStep);
    {
        // The inner braces end this trace before the second one begins, so a failure names only
        // the state it happened in.
        SCOPED_TRACE("before the match");
        ExpectEveryButtonReachable(engine);
    }
    // The banner is switched on directly, without playing a match. The buttons are then collected
    // again, so any that the banner brings are checked along with those it might cover.
    engine.Find(prototype::arena_paths::BANNER)->SetActive(true);
    SCOPED_TRACE("with the banner shown");
    ExpectEveryButtonReachable(engine);
}
