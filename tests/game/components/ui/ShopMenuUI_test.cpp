/*
 * Runs the shop menu from catalog entries to purchase requests. ShopScene sells entries into the
 * catalog and builds a menu with item assets; Setup then matches entries to assets by name, sorts
 * them by the assets' order and fills the slots from the front. A filled slot's object is renamed
 * to its item id, which the tests use both to read the sequence and to tap by path.
 * PurchaseRequests counts what a buy click sets off. Entries have to be sold before Setup is
 * called for their type.
 */
#include "game/components/ui/ShopMenuUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/UiInput.h"
#include "fixtures/MenuWorld.h"
#include "game/components/ui/MenuComponentBuilders.h"
#include "game/web/UserWebManager.h"

using namespace game;
using namespace menu_test;

namespace {

// Counts purchase requests: the web manager opens each one with BuyItemStart_Event.
struct PurchaseRequests {
    int started = 0;
    // The event is static and holds a pointer to this object, so the destructor has to unsubscribe
    // or a later purchase would call into a dead counter.
    PurchaseRequests() { UserWebManager::BuyItemStart_Event.Subscribe<&PurchaseRequests::OnStart>(this); }
    ~PurchaseRequests() { UserWebManager::BuyItemStart_Event.Unsubscribe<&PurchaseRequests::OnStart>(this); }
    // A copy would never have subscribed, yet its destructor would unsubscribe, so copying is
    // ruled out.
    PurchaseRequests(const PurchaseRequests&) = delete;
    PurchaseRequests& operator=(const PurchaseRequests&) = delete;
    void OnStart(const Payload*) { ++started; }
};

struct ShopScene : MenuWorld {
    // Owns the assets whose raw pointers go to the menu. Holding them by unique_ptr keeps those
    // addresses valid when the vector grows.
    std::vector<std::unique_ptr<Item_SO>> assets;
    const engine::Sprite* coin = engine.assets().LoadSprite("shop/coin_symbol");
    const engine::Sprite* gem = engine.assets().LoadSprite("shop/gem_symbol");

    const Item_SO* Asset(const std::string& name, std::int32_t order)
    {
        auto asset = std::make_unique<Item_SO>();
        asset->name = name;
        asset->order = order;
        asset->icon = engine.assets().LoadSprite("shop/" + name);
        assets.push_back(std::move(asset));
        return assets.back().get();
    }
    // The name becomes part of the path, as in "Canvas/CoinMenu/...". One frame runs before the
    // menu is returned, and Setup is left to the caller.
    ShopMenuUI& Menu(int slots, std::vector<const Item_SO*> items, const std::string& name = "CoinMenu")
    {
        ShopMenuUI& menu = BuildShopMenu(*canvas, name, slots, coin, gem, std::move(items));
        Frames(1);
        return menu;
    }
    // Filled slots carry their item id, and slots not yet filled keep their built name, such as
    // "Slot1", so one list shows both sequence and extent.
    static std::vector<std::string> SlotNames(const ShopMenuUI& menu)
    {
        std::vector<std::string> names;
        for (const ShopItemUI* slot : menu.shopItems) names.push_back(slot->gameObject().name());
        return names;
    }
};

} // namespace

TEST(ShopMenuUI, SlotsFollowTheItemAssetsOrderAndTheCatalogKeepsItsOwn)
{
    ShopScene scene;
    auto p = scene.Sell(ItemType::COIN, "P", {{"RM", 199}}, Prices{{"CN", 2500}});
    auto q = scene.Sell(ItemType::COIN, "Q", {{"RM", 99}}, Prices{{"CN", 1000}});
    // P is sold first but has order 2, and Q has order 1, so the slots must read Q, P while the
    // catalog list stays P, Q.
    ShopMenuUI& menu = scene.Menu(2, {scene.Asset("P", 2), scene.Asset("Q", 1)});
    menu.Setup(ItemType::COIN);

    EXPECT_EQ(ShopScene::SlotNames(menu), (std::vector<std::string>{"Q", "P"}));
    // Compares pointers: the slot holds the same shared entry that the catalog holds, not a copy.
    EXPECT_EQ(menu.shopItems[0]->data, q);
    EXPECT_EQ(menu.shopItems[1]->data, p);
    const auto& list = UserManager::Get().listCatalogItems.at(ItemType::COIN);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], p);
    EXPECT_EQ(list[1], q);
    // Setup leaves the asset's order on the shared entry, so it can be read through p and q here.
    EXPECT_EQ(p->order, 2);
    EXPECT_EQ(q->order, 1);
}

TEST(ShopMenuUI, EntriesWithTheSameOrderKeepTheirCatalogOrder)
{
    ShopScene scene;
    scene.Sell(ItemType::GEM, "FIRST");
    scene.Sell(ItemType::GEM, "SECOND");
    scene.Sell(ItemType::GEM, "THIRD");
    // FIRST and SECOND tie at order 1. Their assets are passed with SECOND ahead, so only the
    // catalog sequence can put FIRST before it.
    ShopMenuUI& menu = scene.Menu(3, {scene.Asset("THIRD", 0), scene.Asset("SECOND", 1), scene.Asset("FIRST", 1)});
    menu.Setup(ItemType::GEM);
    EXPECT_EQ(ShopScene::SlotNames(menu), (std::vector<std::string>{"THIRD", "FIRST", "SECOND"}));
}

TEST(ShopMenuUI, SlotsBeyondTheEntriesAreLeftAsConfigured)
{
    ShopScene scene;
    scene.Sell(ItemType::COIN, "P");
    scene.Sell(ItemType::COIN, "Q");
    ShopMenuUI& menu = scene.Menu(3, {scene.Asset("P", 0), scene.Asset("Q", 1)});
    // Marks the spare slot before Setup, so any write to it would show.
    menu.shopItems[2]->itemNameTxt->text = "configured";
    menu.Setup(ItemType::COIN);
    EXPECT_EQ(ShopScene::SlotNames(menu), (std::vector<std::string>{"P", "Q", "Slot2"}));
    EXPECT_EQ(menu.shopItems[2]->itemNameTxt->text, "configured");
    EXPECT_EQ(menu.shopItems[2]->data, nullptr);
}

TEST(ShopMenuUI, ACatalogWithoutEntriesOfTheTypeLeavesTheSlotsAsConfigured)
{
    ShopScene scene;
    scene.Sell(ItemType::COIN, "P");
    ShopMenuUI& menu = scene.Menu(2, {scene.Asset("P", 0)}, "GemMenu");
    menu.Setup(ItemType::GEM);
    EXPECT_EQ(ShopScene::SlotNames(menu), (std::vector<std::string>{"Slot0", "Slot1"}));
    EXPECT_EQ(menu.shopItems[0]->data, nullptr);
}

TEST(ShopMenuUI, MoreEntriesThanSlotsShowTheFirstInOrder)
{
    ShopScene scene;
    for (const char* id : {"A", "B", "C"}) scene.Sell(ItemType::BUNDLE, id);
    // Orders 3, 1, 2 sort to B, C, A. With two slots A is dropped, so sorting has to happen before
    // the cut to the slot count; cutting first would show B, A.
    ShopMenuUI& menu = scene.Menu(2, {scene.Asset("A", 3), scene.Asset("B", 1), scene.Asset("C", 2)}, "BundleMenu");
    menu.Setup(ItemType::BUNDLE);
    EXPECT_EQ(ShopScene::SlotNames(menu), (std::vector<std::string>{"B", "C"}));
}

TEST(ShopMenuUI, AnEntryWithoutAnItemAssetComesLastWithoutAPicture)
{
    ShopScene scene;
    auto orphan = scene.Sell(ItemType::COIN, "NO_ASSET");
    scene.Sell(ItemType::COIN, "P");
    // P has order 5 while the entry without an asset stays at 0. Sorting on the number alone would
    // put that entry first, so the lack of an asset has to outrank it.
    ShopMenuUI& menu = scene.Menu(2, {scene.Asset("P", 5)});
    menu.Setup(ItemType::COIN);
    EXPECT_EQ(ShopScene::SlotNames(menu), (std::vector<std::string>{"P", "NO_ASSET"}));
    EXPECT_EQ(orphan->order, 0);
    EXPECT_EQ(menu.shopItems[1]->icon->sprite, nullptr);
    EXPECT_EQ(menu.shopItems[1]->itemNameTxt->text, "Name of NO_ASSET");
    EXPECT_TRUE(scene.log.Contains("no item asset named NO_ASSET"));
}

TEST(ShopMenuUI, ABuyTapWhileShownLogsAndRequestsThePurchaseOnce)
{
    ShopScene scene;
    PurchaseRequests requests;
    // Two prices: the log line below names GM 100, the one listed first, and not CN 7.
    scene.Sell(ItemType::COIN, "COIN_PACK_GEMS", {{"GM", 100}, {"CN", 7}}, Prices{{"CN", 3000}});
    ShopMenuUI& menu = scene.Menu(1, {scene.Asset("COIN_PACK_GEMS", 0)});
    menu.Setup(ItemType::COIN);
    engine::ui::UiInput input(scene.engine);
    // The path holds the item id because Setup renamed the slot, so the tap has to come after
    // Setup.
    ASSERT_TRUE(input.TapPath("Canvas/CoinMenu/COIN_PACK_GEMS/Buy"));
    EXPECT_EQ(requests.started, 1);
    EXPECT_TRUE(scene.log.Contains("<color=white>ShopItemUI_BuyCurrency_Event</color> COIN_PACK_GEMS GM 100"));
}

TEST(ShopMenuUI, AHiddenMenuRequestsNothing)
{
    ShopScene scene;
    PurchaseRequests requests;
    scene.Sell(ItemType::COIN, "P", {{"CN", 10}});
    ShopMenuUI& menu = scene.Menu(1, {scene.Asset("P", 0)});
    menu.Setup(ItemType::COIN);
    menu.gameObject().SetActive(false);
    // The click handler is called directly, as a hidden button cannot be tapped. This leaves it to
    // the menu to ignore the click while inactive.
    menu.shopItems[0]->BuyButton_Click();
    EXPECT_EQ(requests.started, 0);

    menu.gameObject().SetActive(true); // shown again: one request per tap, not two
    menu.shopItems[0]->BuyButton_Click();
    // The count is still 0 from the hidden click, so 1 means this click was handled once. A second
    // subscription made on showing the menu again would give 2.
    EXPECT_EQ(requests.started, 1);
}

TEST(ShopMenuUI, ASlotThatWasNeverFilledIsHiddenAndItsBuyButtonRequestsNothing)
{
    ShopScene scene;
    PurchaseRequests requests;
    // Setup is never called here, so both slots remain without data.
    ShopMenuUI& menu = scene.Menu(2, {});
    engine::ui::UiInput input(scene.engine);
    EXPECT_FALSE(scene.engine.Find("Canvas/CoinMenu/Slot1")->activeSelf());
    EXPECT_FALSE(input.TapPath("Canvas/CoinMenu/Slot1/Buy")); // nothing shown to tap
    // Goes past the hidden button to the handler itself: a slot without data must not start a
    // purchase either.
    menu.shopItems[1]->BuyButton_Click();
    EXPECT_EQ(requests.started, 0);
}
