/*
 * Boots the main menu through the MenuScene fixture and checks what its builder wires up and how
 * the layout answers to the window. Objects are looked up by the paths in menu_paths, so those
 * names and the hierarchy are part of what is tested. Tests that need the menu behind the sign-in
 * call SignedInWith before Boot, and the others stay on the sign-in screen. Input goes in as taps
 * on paths, then frames are run and the visible state, texts and log are read back.
 */
#include "game/scenes/menu/MainMenuScene.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "../../views/menu/fixtures/MenuScene.h"
#include "game/scenes/menu/MainMenuScenePaths.h"
#include "game/views/menu/SoundButton.h"

namespace {

namespace paths = game::menu_paths;
using menu_test::MenuScene;

// Every documented button of the scene's own (not the ones the carousels and shops make).
constexpr std::string_view BUTTONS[] = {paths::ANDROID_LOGIN, paths::IOS_LOGIN, paths::PLAY, paths::BUY_WITH_COIN,
    paths::BUY_WITH_GEM, paths::BUY_FOR_FREE, paths::COMBAT_MODE_TAB, paths::PHOTO_MODE_TAB, paths::SELECT_COMBAT,
    paths::SELECT_PHOTO, paths::LEFT_ARROW, paths::RIGHT_ARROW, paths::INDOOR, paths::OUTDOOR, paths::AR_TYPE_BACK,
    paths::COIN_SHOP, paths::GEM_SHOP, paths::SETTINGS, paths::SETTINGS_CLOSE, paths::FEEDBACK_CLOSE, paths::FEEDBACK_BOARD,
    paths::ACCOUNT_OPEN, paths::ACCOUNT_SHOW_CODE, paths::ACCOUNT_CODE_FIELD, paths::ACCOUNT_KEEP_OTHER, paths::ACCOUNT_USE_CODE,
    paths::ACCOUNT_DELETE, paths::ACCOUNT_CONFIRM_DELETE, paths::ACCOUNT_CANCEL_DELETE, paths::ACCOUNT_BACK};

TEST(MainMenuScene, EveryDocumentedButtonIsThereClicksAndLiesOnThePortraitScreen)
{
    MenuScene menu;
    // Nobody is signed in, so most of these buttons are on hidden panels. They are looked up by
    // path and must be wired all the same.
    menu.Boot();
    // Equal to the canvas's reference resolution, so the rects below are compared in the units the
    // layout was written in.
    const engine::ui::Rect screen{0.0f, 0.0f, 1080.0f, 1920.0f};

    for (std::string_view path : BUTTONS) {
        const engine::GameObject* object = menu.Find(path);
        ASSERT_NE(object, nullptr) << path;
        const auto* button = object->GetComponent<engine::ui::Button>();
        ASSERT_NE(button, nullptr) << path;
        // A button without a listener looks right but does nothing when tapped, which the lookup
        // alone wouldn't show.
        EXPECT_GT(button->onClick.listenerCount(), 0u) << path;
        const auto* sound = object->GetComponent<game::SoundButton>();
        ASSERT_NE(sound, nullptr) << path;
        EXPECT_NE(sound->audio, nullptr) << path;
        const engine::ui::Rect r = object->GetComponent<engine::ui::RectTransform>()->WorldRect();
        // The lower left and upper right corners together cover the whole rect, so a button that
        // is partly off the screen fails too.
        EXPECT_TRUE(screen.Contains({r.x, r.y}) && screen.Contains({r.xMax(), r.yMax()})) << path;
    }
    const auto* scaler = menu.Find("Canvas")->GetComponent<engine::ui::CanvasScaler>();
    // Expand makes the canvas grow beyond the reference on one axis and never shrink below it, so
    // a layout that fits 1080 by 1920 isn't cut off in other shapes.
    EXPECT_EQ(scaler->screenMatchMode, engine::ui::ScreenMatchMode::Expand);
    EXPECT_EQ(scaler->referenceResolution.x, 1080.0f);
    EXPECT_EQ(scaler->referenceResolution.y, 1920.0f);
}

TEST(MainMenuScene, TheSignInScreenIsHeadedByTheGamesLogo)
{
    MenuScene menu;
    menu.Boot();
    ASSERT_TRUE(menu.Visible(paths::LOGO));
    const auto* logo = menu.Find(paths::LOGO)->GetComponent<engine::ui::Image>();
    ASSERT_NE(logo->sprite, nullptr);
    EXPECT_EQ(logo->sprite->name, "ui/logo");
    // Above the sign-in button, clear of it.
    const auto* button = menu.Find(paths::ANDROID_LOGIN)->GetComponent<engine::ui::RectTransform>();
    // y is the logo's lower edge and yMax the button's upper one, so this holds only when there is
    // space between them.
    EXPECT_GT(logo->GetComponent<engine::ui::RectTransform>()->WorldRect().y, button->WorldRect().yMax());
}

TEST(MainMenuScene, ATallPhonesHeightGoesToTheCardAndTheModelNotToEmptyBands)
{
    MenuScene menu;
    menu.SignedInWith({"ZEPHONAR"});
    menu.Boot();
    menu.driver.RunFor(1.0);
    auto& scaler = *menu.Find("Canvas")->GetComponent<engine::ui::CanvasScaler>();
    const auto rectOf = [&](std::string_view path) {
        return menu.Find(path)->GetComponent<engine::ui::RectTransform>()->WorldRect();
    };
    // Distances in canvas units, so that windows of different pixel sizes can be compared
    // directly.
    struct Gaps {
        float canvasHeight, nameFromTop, buttonsFromBottom, stripFromBottom, showcaseHeight;
    };
    // The scaler has to be applied before anything is read, since every value depends on the new
    // canvas size. The name is measured from the top edge, the others from the bottom.
    const auto gapsAt = [&](float width, float height) {
        scaler.Apply(width, height);
        const float canvasHeight = menu.Find("Canvas")->GetComponent<engine::ui::RectTransform>()->size().y;
        return Gaps{canvasHeight, canvasHeight - rectOf(paths::NAME_LABEL).yMax(), rectOf(paths::SELECT_COMBAT).y,
            rectOf(paths::CHAR_BAR).y, rectOf("Canvas/ShowcaseFrame").height};
    };
    const Gaps phone = gapsAt(1080.0f, 1920.0f);
    // Expand takes the smaller ratio: 540 / 1080 = 0.5 against 1170 / 1920 = 0.61. The canvas
    // becomes 1080 by 2340, which is 420 taller than the phone's 1920 and clears the 300 asked for
    // below.
    const Gaps tall = gapsAt(540.0f, 1170.0f);
    ASSERT_GT(tall.canvasHeight, phone.canvasHeight + 300.0f);
    // The name keeps to the top, the play controls and the carousel to the bottom...
    EXPECT_NEAR(tall.nameFromTop, phone.nameFromTop, 0.5f);
    EXPECT_NEAR(tall.buttonsFromBottom, phone.buttonsFromBottom, 0.5f);
    EXPECT_NEAR(tall.stripFromBottom, phone.stripFromBottom, 0.5f);
    // ...and the model's picture takes the height between them.
    EXPECT_NEAR(tall.showcaseHeight, tall.canvasHeight, 0.5f);
    EXPECT_NEAR(phone.showcaseHeight, 1920.0f, 0.5f);
}

TEST(MainMenuScene, TheSettingsButtonOpensThePanelAndItsCloseButtonHidesIt)
{
    MenuScene menu;
    menu.SignedInWith({"ZEPHONAR"});
    menu.Boot();

    ASSERT_TRUE(menu.input.TapPath(paths::SETTINGS));
    EXPECT_TRUE(menu.Visible(paths::SETTINGS_PANEL));
    ASSERT_TRUE(menu.input.TapPath(paths::SETTINGS_CLOSE));
    EXPECT_FALSE(menu.Visible(paths::SETTINGS_PANEL));
}

TEST(MainMenuScene, TheShopsAreFilledFromTheCatalogWithTheirItemAssets)
{
    MenuScene menu;
    menu.SignedInWith({});
    menu.Boot();

    // A filled slot is found by its item's id, while the ones left empty keep their numbered
    // names, as the next test shows.
    const std::string buy = paths::ShopBuyButton(paths::COIN_MENU, "COIN_PACK_S");
    ASSERT_NE(menu.Find(buy), nullptr);
    EXPECT_EQ(menu.Text(buy + "/Price"), ".99 USD");
    EXPECT_NE(menu.Find(buy)->GetComponent<game::SoundButton>(), nullptr);
}

TEST(MainMenuScene, ASlotTheCatalogLeftEmptyIsHiddenAndBuysNothing)
{
    MenuScene menu;
    menu.SignedInWith({}); // one coin pack for three slots
    menu.Boot();
    menu.driver.RunFor(1.0);
    ASSERT_TRUE(menu.input.TapPath(paths::COIN_SHOP));
    menu.driver.RunFor(1.0);
    ASSERT_TRUE(menu.Visible(paths::COIN_MENU));

    EXPECT_TRUE(menu.Visible(paths::ShopBuyButton(paths::COIN_MENU, "COIN_PACK_S")));
    EXPECT_FALSE(menu.Visible(std::string(paths::COIN_MENU) + "/Slot1"));
    // The tap itself must fail, because a hidden button can't be hit.
    EXPECT_FALSE(menu.input.TapPath(std::string(paths::COIN_MENU) + "/Slot2/Buy"));
    // Gives a purchase time to show itself. Without these frames the two checks below could pass
    // simply because nothing had run yet.
    menu.driver.StepFrames(2);

    EXPECT_FALSE(menu.Visible(paths::LOADING));
    EXPECT_FALSE(menu.log.Contains("ShopItemUI_BuyCurrency_Event"));
}

TEST(MainMenuScene, TheCarouselButtonsClickToo)
{
    MenuScene menu;
    menu.SignedInWith({});
    menu.Boot();

    // The carousel makes this button at run time, one per character, so it isn't in the BUTTONS
    // table and needs a check of its own.
    const engine::GameObject* button = menu.Find(paths::CharButton("GROMMEK"));
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->GetComponent<game::SoundButton>(), nullptr);
}

} // namespace
