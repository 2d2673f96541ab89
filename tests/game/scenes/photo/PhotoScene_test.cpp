#include "game/scenes/photo/PhotoScene.h"

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "../../views/menu/fixtures/MenuScene.h"
#include "game/managers/UserManager.h"
#include "game/scenes/menu/MainMenuScenePaths.h"

namespace {

namespace paths = game::menu_paths;
using menu_test::MenuScene;

TEST(PhotoScene, ShowsTheChosenCharacterInItsFirstPoseAndLeadsBackToTheMenu)
{
    MenuScene menu(engine::RuntimePlatform::Android, true);
    menu.SignedInWith({"ZEPHONAR"});
    menu.Boot();
    ASSERT_TRUE(menu.input.TapPath(paths::SELECT_PHOTO));
    menu.driver.StepFrames(2);

    ASSERT_EQ(menu.engine.activeSceneName(), "PhotoScene");
    EXPECT_EQ(menu.user().combatType, menu_test::CombatType::PHOTO);
    EXPECT_EQ(menu.Text(game::photo_paths::CHAR_NAME), "ZEPHONAR");
    EXPECT_EQ(menu.Text(game::photo_paths::POSE_NAME), "Battle Stance");
    const auto* icon = menu.Find("Canvas/PoseIcon")->GetComponent<engine::ui::Image>();
    ASSERT_NE(icon->sprite, nullptr);
    EXPECT_EQ(icon->sprite->name, "poses/zephonar_1");
    ASSERT_EQ(menu.Find(game::photo_paths::MODEL)->childCount(), 1u);
    EXPECT_EQ(menu.Find(game::photo_paths::MODEL)->Child(0).name(), "ZEPHONAR");

    ASSERT_TRUE(menu.input.TapPath(game::photo_paths::BACK));
    menu.driver.StepFrames(3);
    EXPECT_EQ(menu.engine.activeSceneName(), "MainMenuScene");
    EXPECT_TRUE(menu.Visible(paths::SELECT_CHAR)); // still signed in: straight to the menu
}

TEST(PhotoScene, WithNoCharacterChosenItNamesNobodyAndStillLeadsBack)
{
    MenuScene menu(engine::RuntimePlatform::Android, true);
    menu.Boot();
    menu.engine.LoadSceneNow("PhotoScene");
    menu.driver.StepFrames(2);

    EXPECT_EQ(menu.Text(game::photo_paths::CHAR_NAME), "");
    EXPECT_EQ(menu.Find(game::photo_paths::MODEL)->childCount(), 0u);
    ASSERT_TRUE(menu.input.TapPath(game::photo_paths::BACK));
    menu.driver.StepFrames(3);
    EXPECT_EQ(menu.engine.activeSceneName(), "MainMenuScene");
    EXPECT_TRUE(menu.Visible("Canvas/LoginPanel"));
}

} // namespace
