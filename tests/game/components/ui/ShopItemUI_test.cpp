/*
 * Fills one shop slot from a catalog entry and an item asset, then reads the slot's widgets back.
 * SlotScene builds a one-slot menu in a MenuWorld, and its Entry helper makes the catalog data
 * that each test passes straight to Setup, without going through the menu. Calling Setup again on
 * the same slot shows which parts are overwritten and which survive when the new entry lacks a
 * price, a grant or an asset.
 */
#include "game/components/ui/ShopItemUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/MenuWorld.h"
#include "game/components/ui/MenuComponentBuilders.h"

using namespace game;
using namespace menu_test;

namespace {

struct SlotScene : MenuWorld {
    const engine::Sprite* coin = engine.assets().LoadSprite("shop/coin_symbol");
    const engine::Sprite* gem = engine.assets().LoadSprite("shop/gem_symbol");
    ShopItemUI* slot = nullptr;
    Item_SO asset;

    SlotScene()
    {
        // The menu gets no item assets, since the tests hand the asset to Setup themselves.
        // front() needs the slot count of at least 1 given here.
        slot = BuildShopMenu(*canvas, "Menu", 1, coin, gem, {}).shopItems.front();
        asset.name = "PACK";
        asset.icon = engine.assets().LoadSprite("shop/pack");
        Frames(1);
    }
    // Leaving grants out gives an entry with no granted currency at all, while passing Prices{}
    // gives one that is present but empty. The tests use both forms.
    std::shared_ptr<CatalogItemData> Entry(Prices price, std::optional<Prices> grants = std::nullopt)
    {
        auto entry = std::make_shared<CatalogItemData>();
        entry->itemID = "PACK";
        entry->itemName = "Pack of Things";
        entry->itemPrice = std::move(price);
        entry->amountCurrency = std::move(grants);
        return entry;
    }
    // Reads the symbol object's own active flag, so it tells whether the symbol was switched off,
    // not whether its parents are visible.
    bool SymbolShown() const { return slot->buyButtonIcon->gameObject().activeSelf(); }
};

} // namespace

TEST(ShopItemUI, RealMoneyPricesReadInDollarsWithoutACurrencySymbol)
{
    struct Case {
        std::uint32_t cents;
        const char* label;
    };
    // The amount is in cents: 199 splits into 1 and 99 for "1.99 USD". A whole part of zero is
    // dropped, and the cents keep two digits, so 5 reads ".05 USD".
    const Case cases[] = {{199, "1.99 USD"}, {100, "1.00 USD"}, {99, ".99 USD"}, {5, ".05 USD"}, {0, ".00 USD"}};
    for (const Case& c : cases) {
        // A fresh slot per case, so a label or hidden symbol left by the previous price cannot
        // satisfy the checks.
        SlotScene scene;
        scene.slot->Setup(scene.Entry({{"RM", c.cents}}), &scene.asset);
        EXPECT_EQ(scene.slot->buyButtonLabel->text, c.label);
        EXPECT_FALSE(scene.SymbolShown()) << c.cents;
    }
}

TEST(ShopItemUI, VirtualPricesShowTheirCurrencySymbolAndAmount)
{
    SlotScene scene;
    scene.slot->Setup(scene.Entry({{"CN", 500}}), &scene.asset);
    EXPECT_TRUE(scene.SymbolShown());
    EXPECT_EQ(scene.slot->buyButtonIcon->sprite, scene.coin);
    EXPECT_EQ(scene.slot->buyButtonLabel->text, "500");

    scene.slot->Setup(scene.Entry({{"RM", 99}}), &scene.asset); // hides the symbol
    scene.slot->Setup(scene.Entry({{"GM", 40}}), &scene.asset); // and shows it again
    EXPECT_TRUE(scene.SymbolShown());
    EXPECT_EQ(scene.slot->buyButtonIcon->sprite, scene.gem);
    EXPECT_EQ(scene.slot->buyButtonLabel->text, "40");
}

TEST(ShopItemUI, TheGrantedAmountIsTintedByItsCurrency)
{
    const auto& colors = CommonData::CharacterSetup::itemColor();
    struct Case {
        Prices grants;
        const char* text;
        engine::Color color;
    };
    // The second case grants two currencies: the slot shows 1000 in the CN colour, and the 5 GM
    // appear nowhere in the text.
    const std::vector<Case> cases{{{{"GM", 50}}, "50", colors.at("GM")}, {{{"CN", 1000}, {"GM", 5}}, "1000", colors.at("CN")}};
    for (const Case& c : cases) {
        SlotScene scene;
        scene.slot->Setup(scene.Entry({{"RM", 199}}, c.grants), &scene.asset);
        EXPECT_EQ(scene.slot->itemValueTxt->text, c.text);
        EXPECT_EQ(scene.slot->itemValueTxt->color, c.color);
    }
}

TEST(ShopItemUI, ShowsTheNameAndThePictureOfTheItemAsset)
{
    SlotScene scene;
    scene.slot->Setup(scene.Entry({{"CN", 1}}), &scene.asset);
    EXPECT_EQ(scene.slot->itemNameTxt->text, "Pack of Things");
    EXPECT_EQ(scene.slot->icon->sprite, scene.asset.icon);

    scene.slot->Setup(scene.Entry({{"CN", 1}}), nullptr); // no asset: the picture stays
    EXPECT_EQ(scene.slot->icon->sprite, scene.asset.icon);
}

TEST(ShopItemUI, AnEntryWithoutPriceOrGrantKeepsWhatTheSlotShowed)
{
    SlotScene scene;
    scene.slot->Setup(scene.Entry({{"CN", 500}}, Prices{{"GM", 50}}), &scene.asset);
    // The GM colour set by the grant of 50, kept for comparison at the end of the test.
    const engine::Color tint = scene.slot->itemValueTxt->color;

    // Neither price nor grant: both texts stay at 500 and 50.
    scene.slot->Setup(scene.Entry({}), &scene.asset);
    EXPECT_EQ(scene.slot->buyButtonLabel->text, "500");
    EXPECT_EQ(scene.slot->itemValueTxt->text, "50");

    // The grant is present but empty. The price moves on to 20 while the value text stays at 50,
    // so the two are updated independently.
    scene.slot->Setup(scene.Entry({{"CN", 20}}, Prices{}), &scene.asset);
    EXPECT_EQ(scene.slot->buyButtonLabel->text, "20");
    EXPECT_EQ(scene.slot->itemValueTxt->text, "50");

    scene.slot->Setup(scene.Entry({{"CN", 30}}, Prices{{"XX", 9}}), &scene.asset); // a code without a colour
    EXPECT_EQ(scene.slot->itemValueTxt->text, "9");
    EXPECT_EQ(scene.slot->itemValueTxt->color, tint);
}
