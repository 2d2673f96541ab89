/*
 * Exercises the purchase toast and the pending-payment notice on a booted menu by calling their
 * event handlers directly, with no store behind them. A case first tells the confirmation what was
 * asked for, then delivers an outcome, and reads the toast's text, picture and sound back from the
 * scene. The outcome itself names no item, so the order of calls decides what the toast says: it
 * goes by the ask or the grant heard before it.
 */
#include "game/views/menu/PurchaseConfirmationUI.h"

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "fixtures/MenuScene.h"
#include "game/views/menu/PendingPurchaseUI.h"

namespace {

namespace paths = game::menu_paths;
using menu_test::MenuScene;

// A menu signed in with an empty item list. Signing in comes before Boot, so the menu is built
// from that user. The accessors below look their component up on each call and dereference it
// unchecked, so they need the booted scene.
struct Shop : MenuScene {
    Shop()
    {
        SignedInWith({});
        Boot();
    }
    game::PurchaseConfirmationUI& confirmation() { return *Find("MainView")->GetComponent<game::PurchaseConfirmationUI>(); }
    game::PendingPurchaseUI& pending() { return *Find("MainView")->GetComponent<game::PendingPurchaseUI>(); }
    // The downcast is unchecked: it holds only while the scene runs on the recording audio output.
    engine::RecordingAudioOutput& output() { return static_cast<engine::RecordingAudioOutput&>(engine.audio()); }
    // Searches everything recorded since the last Clear, so a case that asks about one purchase
    // has to clear first.
    bool Played(const std::string& clip)
    {
        for (const auto& p : output().played())
            if (p.clip == clip) return true;
        return false;
    }
    // Delivers one outcome to the main view and then to the confirmation, both handlers getting
    // the same payload. Success carries just true; failure carries false and a reason text.
    void Complete(bool success)
    {
        const game::Payload outcome = success ? game::Payload{true} : game::Payload{false, std::string("no")};
        mainView().UserWebManager_BuyItemComplete_Event(&outcome);
        confirmation().UserWebManager_BuyItemComplete_Event(&outcome);
    }
};

TEST(PurchaseConfirmationUI, AnUnlockThatSucceedsNamesTheCharacterWithItsPictureAndSounds)
{
    Shop shop;
    // Drops whatever booting played, so the sound found below belongs to this purchase.
    shop.output().Clear();
    const game::Payload asked{shop.user().GetCatalogItem(menu_test::ItemType::CHARACTER, "GROMMEK")};
    shop.confirmation().PurchaseCharacterUI_BuyCharacter_Event(&asked);
    shop.Complete(true);

    ASSERT_TRUE(shop.Visible(paths::PURCHASE_TOAST));
    EXPECT_EQ(shop.Text(paths::PURCHASE_TOAST_TEXT), "Grommek unlocked");
    const auto* icon = shop.Find(paths::PURCHASE_TOAST_ICON)->GetComponent<engine::ui::Image>();
    ASSERT_NE(icon->sprite, nullptr);
    EXPECT_EQ(icon->sprite->name, "avatars/grommek");
    EXPECT_TRUE(shop.Played("ui/purchase"));
    shop.driver.RunFor(2.5);
    EXPECT_FALSE(shop.Visible(paths::PURCHASE_TOAST)); // gone by itself
}

TEST(PurchaseConfirmationUI, APackNamesItselfWithItsShopPictureAndAFailureOnlySoundsTheError)
{
    Shop shop;
    const game::Payload asked{shop.user().GetCatalogItem(menu_test::ItemType::COIN, "COIN_PACK_S")};
    shop.confirmation().ShopItemUI_BuyCurrency_Event(&asked);
    shop.Complete(true);
    EXPECT_EQ(shop.Text(paths::PURCHASE_TOAST_TEXT), "Pouch of Coins added");
    EXPECT_NE(shop.Find(paths::PURCHASE_TOAST_ICON)->GetComponent<engine::ui::Image>()->sprite, nullptr);
    // Lets the first toast run out; otherwise it could still be up when the failure is checked for
    // showing none.
    shop.driver.RunFor(2.5);

    // Without this the success sound of the first purchase would still be on record and fail the
    // last sound check.
    shop.output().Clear();
    shop.confirmation().ShopItemUI_BuyCurrency_Event(&asked);
    shop.Complete(false);
    EXPECT_FALSE(shop.Visible(paths::PURCHASE_TOAST));
    EXPECT_TRUE(shop.Played("ui/error"));
    EXPECT_FALSE(shop.Played("ui/purchase"));
    EXPECT_TRUE(shop.Visible(paths::FEEDBACK_BOARD));
}

TEST(PurchaseConfirmationUI, APendingPaymentThatClearsLaterNamesItsOwnPackNotTheLastItemAskedFor)
{
    Shop shop;
    const game::Payload coins{shop.user().GetCatalogItem(menu_test::ItemType::COIN, "COIN_PACK_S")};
    const game::Payload grommek{shop.user().GetCatalogItem(menu_test::ItemType::CHARACTER, "GROMMEK")};
    // No outcome follows this ask, so the next one replaces it as the item asked for.
    shop.confirmation().ShopItemUI_BuyCurrency_Event(&coins); // left pending at the store
    shop.confirmation().PurchaseCharacterUI_BuyCharacter_Event(&grommek);
    shop.Complete(true);
    EXPECT_EQ(shop.Text(paths::PURCHASE_TOAST_TEXT), "Grommek unlocked");
    shop.driver.RunFor(2.5);

    // A grant carries only the product's identifier, not a catalog item as an ask does, yet the
    // toast must still find the name and picture.
    const game::Payload coinsGranted{std::string("COIN_PACK_S")};
    shop.confirmation().IAPEconomyManager_PurchaseGranted_Event(&coinsGranted);
    shop.Complete(true);
    EXPECT_EQ(shop.Text(paths::PURCHASE_TOAST_TEXT), "Pouch of Coins added");
    EXPECT_NE(shop.Find(paths::PURCHASE_TOAST_ICON)->GetComponent<engine::ui::Image>()->sprite, nullptr);
    shop.driver.RunFor(2.5);

    // The grant named only the outcome it came before: the next one is the item asked for.
    const game::Payload voltara{shop.user().GetCatalogItem(menu_test::ItemType::CHARACTER, "VOLTARA")};
    // If the grant were kept after its outcome, this toast would say "Pouch of Coins added" again.
    shop.confirmation().PurchaseCharacterUI_BuyCharacter_Event(&voltara);
    shop.Complete(true);
    EXPECT_EQ(shop.Text(paths::PURCHASE_TOAST_TEXT), "Voltara unlocked");
}

TEST(PendingPurchaseUI, APendingStorePurchaseSaysWhatItWaitsForAndCanBeDismissed)
{
    Shop shop;
    shop.mainView().UserWebManager_BuyItemStart_Event(nullptr);
    shop.pending().UserWebManager_BuyItemStart_Event(nullptr);
    EXPECT_TRUE(shop.Visible(paths::LOADING));
    EXPECT_FALSE(shop.Visible(paths::PENDING_NOTICE)); // a purchase under way is only a spinner

    // The deferral arrives while the spinner is up and adds the notice to it.
    const game::Payload product{std::string("COIN_PACK_S")};
    shop.pending().IAPEconomyManager_PurchaseDeferred_Event(&product);
    ASSERT_TRUE(shop.Visible(paths::PENDING_NOTICE));
    EXPECT_EQ(shop.Text(paths::PENDING_TEXT), game::PendingPurchaseUI::MESSAGE);

    // One tap has to take the spinner away too, or the shop button beneath could not be used.
    ASSERT_TRUE(shop.input.TapPath(paths::PENDING_DISMISS));
    EXPECT_FALSE(shop.Visible(paths::LOADING));
    EXPECT_TRUE(shop.input.TapPath(paths::COIN_SHOP)); // the menu is the player's again

    // The next purchase starts with the spinner alone.
    shop.mainView().UserWebManager_BuyItemStart_Event(nullptr);
    // The start has to leave the earlier notice hidden, although the same component showed it for
    // the last purchase.
    shop.pending().UserWebManager_BuyItemStart_Event(nullptr);
    EXPECT_TRUE(shop.Visible(paths::LOADING));
    EXPECT_FALSE(shop.Visible(paths::PENDING_NOTICE));
}

} // namespace
