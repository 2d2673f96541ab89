/*
 * Boots the whole menu for a user with a chosen set of owned characters, then drives the selection
 * screen by taps, direct calls and item updates, and checks the card, the showcase and what is
 * handed to the user manager. The strip's centred entry decides what the card shows: a character,
 * a shop tile or nothing. Ownership is set before Boot, and later changes reach the screen through
 * the items event, which it hears only while open. Moves of the strip take time, so cases run the
 * clock for a second before reading the result.
 */
#include "game/views/menu/SelectCharUI.h"

#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "fixtures/MenuScene.h"
#include "game/common/CommonData.h"
#include "game/components/ui/CharSelectBarUI.h"
#include "game/managers/UserManager.h"

namespace {

namespace paths = game::menu_paths;
using menu_test::MenuScene;

// Looks the screen up afresh and dereferences it unchecked, so the scene must exist by then.
game::SelectCharUI& Screen(MenuScene& menu) { return *menu.Find(paths::SELECT_CHAR)->GetComponent<game::SelectCharUI>(); }

// What one SelectChar_Event carried.
struct Selections {
    // The object pointers are borrowed and may outlive their objects; the cases only compare them
    // with null.
    std::vector<std::pair<std::string, const engine::GameObject*>> heard;
    // Listening starts here, so a case that creates this after Boot does not count the first
    // selection.
    Selections() { game::SelectCharUI::SelectChar_Event.Subscribe<&Selections::Heard>(this); }
    // The event is static and outlives this listener; left subscribed, it would call into a
    // destroyed object.
    ~Selections() { game::SelectCharUI::SelectChar_Event.Unsubscribe<&Selections::Heard>(this); }
    // A copy would never have subscribed itself, yet its destructor would unsubscribe, so copying
    // is ruled out.
    Selections(const Selections&) = delete;
    Selections& operator=(const Selections&) = delete;
    void Heard(const game::Payload* obj)
    {
        // Slot 0 of the payload is the character's identifier and slot 1 its object.
        heard.emplace_back(game::PayloadAt<std::string>(obj, 0), game::PayloadAt<const engine::GameObject*>(obj, 1));
    }
};

// With nothing owned the card must offer a way to get the character and no way to play. The
// missing left arrow shows that the strip starts at its first entry.
TEST(SelectCharUI, TheFirstCardIsTheFirstCharacterLockedWithItsPriceAndNoLeftArrow)
{
    MenuScene menu;
    menu.SignedInWith({});
    menu.Boot();

    EXPECT_EQ(Screen(menu).currentChar, "ZEPHONAR");
    EXPECT_EQ(menu.Text(paths::RARITY_LABEL), "ZEPHON");
    EXPECT_EQ(menu.Find(paths::RARITY_LABEL)->GetComponent<engine::ui::Label>()->color,
        game::CommonData::CharacterSetup::rarityColor().at(game::CommonData::CharRarity::ZEPHON));
    EXPECT_TRUE(menu.Visible(paths::LOCKED_ICON));
    EXPECT_FALSE(menu.Visible(paths::PLAY_GAME));
    EXPECT_TRUE(menu.Visible(paths::BUY_FOR_FREE)); // the title gives the hero away for "CN" 0
    EXPECT_FALSE(menu.Visible(paths::LEFT_ARROW));
    EXPECT_TRUE(menu.Visible(paths::RIGHT_ARROW));
    EXPECT_EQ(menu.Find(paths::SHOWCASE_MODELS)->childCount(), 1u);
}

TEST(SelectCharUI, TheItemsEventRedrawsABoughtCharacterAsOwned)
{
    MenuScene menu;
    menu.SignedInWith({});
    menu.Boot();
    menu.driver.RunFor(1.0); // the first selection's snap: steps wait for it
    ASSERT_TRUE(menu.input.TapPath(paths::RIGHT_ARROW)); // GROMMEK, "GM" 300
    menu.driver.RunFor(1.0);
    ASSERT_EQ(Screen(menu).currentChar, "GROMMEK");
    ASSERT_TRUE(menu.Visible(paths::BUY_WITH_GEM));
    EXPECT_EQ(menu.Text(std::string(paths::BUY_WITH_GEM) + "/Price"), "300");

    // No frame is stepped between this and the checks, so the card must be redrawn within the call
    // itself.
    menu.user().PlayerSetupItems({"GROMMEK"});

    EXPECT_FALSE(menu.Visible(paths::LOCKED_ICON));
    EXPECT_TRUE(menu.Visible(paths::PLAY_GAME));
    EXPECT_FALSE(menu.Visible("Canvas/SelectCharPanel/CharacterInfo/PurchasePanel"));
    EXPECT_EQ(menu.Text(paths::NAME_LABEL), "GROMMEK");
}

TEST(SelectCharUI, TheItemsEventReopensTheShopOnDisplayInsteadOfACard)
{
    MenuScene menu;
    menu.SignedInWith({});
    menu.Boot();
    Selections selections;
    ASSERT_TRUE(menu.input.TapPath(paths::COIN_SHOP));
    menu.driver.RunFor(1.0);
    ASSERT_EQ(Screen(menu).currentChar, "COIN");
    ASSERT_EQ(selections.heard.size(), 1u);
    // A shop tile is no character: listeners get an empty identifier and no object, although
    // currentChar reads "COIN".
    EXPECT_EQ(selections.heard[0].first, "");
    EXPECT_EQ(selections.heard[0].second, nullptr);
    EXPECT_TRUE(menu.Visible(paths::COIN_MENU));
    EXPECT_FALSE(menu.Visible(paths::GEM_MENU));
    EXPECT_FALSE(menu.Visible(paths::CHARACTER_INFO));
    // Hidden by hand, so that the coin menu seen below can only come from the event. Left open,
    // the check would pass even if the event did nothing.
    menu.Find(paths::SHOP_INFO)->SetActive(false);

    menu.user().PlayerSetupItems({"COIN_PACK_S"});

    EXPECT_TRUE(menu.Visible(paths::COIN_MENU));
    EXPECT_FALSE(menu.Visible(paths::CHARACTER_INFO));
}

// The hero becomes owned while the screen is closed. The lock still being there after Open shows
// both that the event was missed and that opening alone does not read ownership again.
TEST(SelectCharUI, WhileHiddenItHearsNeitherItemsNorSelections)
{
    MenuScene menu;
    menu.SignedInWith({});
    menu.Boot();
    Screen(menu).Close();

    menu.user().PlayerSetupItems({"ZEPHONAR"});

    Screen(menu).Open();
    EXPECT_TRUE(menu.Visible(paths::LOCKED_ICON)); // drawn before the hero was owned
}

TEST(SelectCharUI, AnIdentifierTheRosterLacksClearsTheCardAndTheShowcase)
{
    MenuScene menu;
    menu.SignedInWith({});
    menu.Boot();
    Selections selections;

    // The unknown identifier is not kept: currentChar becomes empty, and listeners still hear one
    // selection, with an empty identifier, so they can clear as well.
    Screen(menu).SelectCharModel("NOT_IN_THE_ROSTER");
    menu.driver.StepFrames(1);

    EXPECT_EQ(Screen(menu).currentChar, "");
    ASSERT_EQ(selections.heard.size(), 1u);
    EXPECT_EQ(selections.heard[0].first, "");
    EXPECT_FALSE(menu.Visible(paths::CHARACTER_INFO));
    EXPECT_FALSE(menu.Visible(paths::SHOP_INFO));
    EXPECT_EQ(menu.Find(paths::SHOWCASE_MODELS)->childCount(), 0u);
    menu.user().PlayerSetupItems({"ZEPHONAR"}); // no entry to draw: must not fail
    EXPECT_FALSE(menu.Visible(paths::CHARACTER_INFO));
}

TEST(SelectCharUI, TheTabsSwitchBetweenTheCharacterAndPoseCarousels)
{
    MenuScene menu;
    menu.SignedInWith({"ZEPHONAR"});
    menu.Boot();
    EXPECT_TRUE(menu.Visible(paths::CHAR_BAR));
    EXPECT_FALSE(menu.Visible(paths::POSE_BAR));

    ASSERT_TRUE(menu.input.TapPath(paths::PHOTO_MODE_TAB));
    EXPECT_FALSE(menu.Visible(paths::CHAR_BAR));
    EXPECT_TRUE(menu.Visible(paths::POSE_BAR));
    // The pose button is looked up only after the tab is tapped, when the pose strip is on
    // display.
    EXPECT_NE(menu.Find(game::menu_paths::PoseButton("ZEPHONAR_POSE_1")), nullptr);

    ASSERT_TRUE(menu.input.TapPath(paths::COMBAT_MODE_TAB));
    EXPECT_TRUE(menu.Visible(paths::CHAR_BAR));
    EXPECT_FALSE(menu.Visible(paths::POSE_BAR));
}

TEST(SelectCharUI, ChoosingCombatPlaysTheSelectVoiceAndRecordsTheCharacter)
{
    MenuScene menu;
    menu.SignedInWith({"ZEPHONAR"});
    menu.Boot();
    auto& output = static_cast<engine::RecordingAudioOutput&>(menu.engine.audio());
    // Clears what booting played, so the voice found below was caused by the tap.
    output.Clear();

    ASSERT_TRUE(menu.input.TapPath(paths::SELECT_COMBAT));

    // The voice may be anywhere among the recorded sounds, since the same tap can play others, so
    // the whole list is searched.
    bool voiced = false;
    for (const auto& played : output.played()) voiced |= played.clip == "voices/zephonar_select";
    EXPECT_TRUE(voiced);
    EXPECT_EQ(menu.user().playerCharID, "ZEPHONAR");
    // The choice fills in an opponent as well: GROMMEK when ZEPHONAR is picked.
    EXPECT_EQ(menu.user().opponentCharID, "GROMMEK");
    EXPECT_FALSE(menu.Visible(paths::SELECT_CHAR));
}

// BATTLE and FIGHT lead to the same arena choice; only BATTLE's match is the backend's to referee.
TEST(SelectCharUI, BattleChoosesARewardedMatchAndFightAPracticeOne)
{
    MenuScene menu;
    menu.SignedInWith({"ZEPHONAR"});
    menu.Boot();

    ASSERT_TRUE(menu.input.TapPath(paths::SELECT_REWARDED));
    EXPECT_TRUE(menu.user().rewardedMatch);
    EXPECT_EQ(menu.user().playerCharID, "ZEPHONAR");
    EXPECT_EQ(menu.user().combatType, game::CommonData::CombatType::COMBAT);
    EXPECT_TRUE(menu.Visible(paths::AR_TYPE));

    // Back to the card, and FIGHT this time: a practice match.
    ASSERT_TRUE(menu.input.TapPath(paths::AR_TYPE_BACK));
    // The flag is still true from BATTLE here, so this also proves that FIGHT writes false and
    // does not merely leave the flag alone.
    ASSERT_TRUE(menu.input.TapPath(paths::SELECT_COMBAT));
    EXPECT_FALSE(menu.user().rewardedMatch);
    EXPECT_TRUE(menu.Visible(paths::AR_TYPE));
}

// The fixture's catalog sells no gems; this one puts a gem pack (and so the GEM tile) on sale.
void AddGemPack(MenuScene& menu)
{
    // The catalog is handed over as one full list, so the existing items are gathered from their
    // per-type lists first and the gem pack is added at the end. Passing the pack alone would
    // leave the characters off sale, and without buttons in the strip. Call it before Boot, as the
    // case below does.
    std::vector<std::shared_ptr<game::UserManager::CatalogItemData>> items;
    for (const auto& [type, list] : menu.user().listCatalogItems) items.insert(items.end(), list.begin(), list.end());
    items.push_back(menu.user().CreateCatalogItem("GEM_PACK_S", "Handful of Gems", game::CommonData::ItemType::GEM,
        {{"RM", 199}}, game::OrderedMap<std::string, std::uint32_t>{{"GM", 100}}));
    menu.user().SetupCatalog(items);
}

TEST(SelectCharUI, TheHeaderShopButtonsOnTheArenaPanelKeepTheCardWithTheCentredEntry)
{
    // Each shop gets a fresh menu, so the second round does not start from the panels the first
    // left open. For COIN_SHOP the strip must end on "COIN" with the coin menu up, for GEM_SHOP on
    // "GEM" with the gem menu.
    for (std::string_view shop : {paths::COIN_SHOP, paths::GEM_SHOP}) {
        MenuScene menu;
        menu.SignedInWith({"ZEPHONAR"});
        AddGemPack(menu);
        menu.Boot();
        menu.driver.RunFor(1.0);
        ASSERT_TRUE(menu.input.TapPath(paths::SELECT_COMBAT));
        ASSERT_TRUE(menu.Visible(paths::AR_TYPE));

        ASSERT_TRUE(menu.input.TapPath(shop)) << shop;
        menu.driver.RunFor(1.0);
        const std::string tile = shop == paths::COIN_SHOP ? "COIN" : "GEM";
        EXPECT_EQ(Screen(menu).currentChar, tile) << shop;
        EXPECT_FALSE(menu.Visible(paths::AR_TYPE)) << shop;
        EXPECT_TRUE(menu.Visible(shop == paths::COIN_SHOP ? paths::COIN_MENU : paths::GEM_MENU)) << shop;
        EXPECT_FALSE(menu.Visible(paths::CHARACTER_INFO)) << shop;

        // FIGHT is gone with the card: nothing can start a match for the hero behind the shop.
        EXPECT_FALSE(menu.Visible(paths::SELECT_COMBAT)) << shop;
    }
}

// The strip and the screen can drift apart while the screen is hidden, because the strip still
// moves but its selections go unheard. Showing the screen must bring them together again.
TEST(SelectCharUI, ShownAgainItPutsTheStripsCentredEntryOnTheCard)
{
    MenuScene menu;
    menu.SignedInWith({"ZEPHONAR"});
    menu.Boot();
    menu.driver.RunFor(1.0);
    menu.mainView().OpenARTypeView();
    // Moved while hidden: the screen heard nothing of it.
    Screen(menu).charSelectBarUI->CharacterSelectMoveByID("VOLTARA");
    menu.driver.RunFor(1.0);
    // Confirms the drift before the return: the strip is on VOLTARA and the card still on
    // ZEPHONAR. Without it, the checks below could pass on a screen that had followed the move all
    // along.
    ASSERT_EQ(Screen(menu).currentChar, "ZEPHONAR");

    menu.mainView().OpenMainMenu();
    // Read with no frame stepped, so the card is brought up to date inside OpenMainMenu. VOLTARA
    // is not owned, hence the lock and no play button, where ZEPHONAR had the opposite.
    EXPECT_EQ(Screen(menu).currentChar, "VOLTARA");
    EXPECT_EQ(menu.Text(paths::NAME_LABEL), "VOLTARA");
    EXPECT_TRUE(menu.Visible(paths::LOCKED_ICON));
    EXPECT_FALSE(menu.Visible(paths::PLAY_GAME));
    EXPECT_NE(menu.Find(std::string(paths::SHOWCASE_MODELS) + "/VOLTARA"), nullptr);
}

// The user owns ZEPHONAR here, so it is the empty strip, not a lack of ownership, that takes the
// card and play button away.
TEST(SelectCharUI, AnEmptyStripOffersNoCardNoLockAndNoWayToPlay)
{
    MenuScene menu;
    menu.SignedInWith({"ZEPHONAR"});
    menu.user().SetupCatalog({}); // nothing on sale: no roster entry gets a button
    menu.Boot();

    EXPECT_EQ(Screen(menu).currentChar, "");
    EXPECT_FALSE(menu.Visible(paths::CHARACTER_INFO));
    EXPECT_FALSE(menu.Visible(paths::LOCKED_ICON));
    EXPECT_FALSE(menu.Visible(paths::PLAY_GAME));

    // Even asked directly, nothing is handed over with an empty character.
    Screen(menu).SelectCombatChar_Click();
    // Both handlers are called directly because their buttons are out of reach with the card
    // hidden, so the handlers themselves have to refuse an empty character. The two frames give a
    // wrongly requested panel or scene load time to show up.
    Screen(menu).SelectPhotoMode_Click();
    menu.driver.StepFrames(2);
    EXPECT_FALSE(menu.Visible(paths::AR_TYPE));
    EXPECT_TRUE(menu.loads.empty());
    EXPECT_EQ(menu.user().playerCharID, "");
}

} // namespace
