/*
 * Checks the panel that offers a character for sale, from the catalog look-up to the event raised
 * by a buy tap. Setup takes a flag and an identifier: when the flag is true it finds the catalog
 * entry, and the entry's first price chooses the button and its label. When the flag is false, or
 * no entry is found, the panel is hidden. A tap passes on the entry that Setup stored, so Setup
 * has to come first for anything to be bought.
 */
#include "game/components/ui/PurchaseCharacterUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/UiInput.h"
#include "fixtures/MenuWorld.h"
#include "game/components/ui/MenuComponentBuilders.h"

using namespace game;
using namespace menu_test;

namespace {

// Every BuyCharacter_Event, with the entry it carried.
struct BuyRecorder {
    // Shared pointers, so a test can compare identity with the catalog's entry and not just its
    // contents.
    std::vector<std::shared_ptr<CatalogItemData>> bought;
    BuyRecorder() { PurchaseCharacterUI::BuyCharacter_Event.Subscribe<&BuyRecorder::OnBuy>(this); }
    ~BuyRecorder() { PurchaseCharacterUI::BuyCharacter_Event.Unsubscribe<&BuyRecorder::OnBuy>(this); }
    // The channel knows this object by its address. A copy would not be subscribed, yet its
    // destructor would try to unsubscribe.
    BuyRecorder(const BuyRecorder&) = delete;
    BuyRecorder& operator=(const BuyRecorder&) = delete;
    void OnBuy(const Payload* obj) { bought.push_back(PayloadAt<std::shared_ptr<CatalogItemData>>(obj, 0)); }
};

struct PanelScene : MenuWorld {
    PurchaseCharacterUI* panel = nullptr;
    PanelScene()
    {
        panel = &BuildPurchaseCharacterPanel(*canvas, nullptr, nullptr);
        Frames(1);
    }
    // Which of coin, gem, free, coming soon are shown, in that order.
    std::vector<bool> Shown() const
    {
        // Reads each button's own active flag, so the result does not depend on whether the panel
        // around it is hidden.
        return {panel->buyWithCoinButton->activeSelf(), panel->buyWithGemButton->activeSelf(),
            panel->buyForFreeButton->activeSelf(), panel->comingSoonButton->activeSelf()};
    }
};

} // namespace

TEST(PurchaseCharacterUI, TheFirstPriceChoosesTheOneButtonShown)
{
    struct Case {
        const char* what;
        Prices price;
        std::vector<bool> shown; // coin, gem, free, coming soon
        std::string coinLabel, gemLabel;
    };
    // The code and amount of the first price decide. An amount of 0 leads to the free button for
    // coins and gems alike, while "CS" ignores its 7. "RM" and an empty list show no button, yet
    // the panel itself stays active.
    const std::vector<Case> cases{
        {"coins", {{"CN", 500}}, {true, false, false, false}, "500", ""},
        {"free for coins", {{"CN", 0}}, {false, false, true, false}, "", ""},
        {"gems", {{"GM", 40}}, {false, true, false, false}, "", "40"},
        {"free for gems", {{"GM", 0}}, {false, false, true, false}, "", ""},
        {"coming soon", {{"CS", 7}}, {false, false, false, true}, "", ""},
        {"gems before coins", {{"GM", 50}, {"CN", 1000}}, {false, true, false, false}, "", "50"},
        {"large coins", {{"CN", 1234567}}, {true, false, false, false}, "1234567", ""},
        {"real money", {{"RM", 199}}, {false, false, false, false}, "", ""},
        {"no price", {}, {false, false, false, false}, "", ""},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so no label or button state carries over from the one before.
        PanelScene scene;
        scene.Sell(ItemType::CHARACTER, "HERO", c.price);
        scene.panel->Setup(true, "HERO");
        EXPECT_TRUE(scene.panel->gameObject().activeSelf()) << c.what;
        EXPECT_EQ(scene.Shown(), c.shown) << c.what;
        EXPECT_EQ(scene.panel->buyWithCoinText->text, c.coinLabel) << c.what;
        EXPECT_EQ(scene.panel->buyWithGemText->text, c.gemLabel) << c.what;
    }
}

TEST(PurchaseCharacterUI, AnOwnedCharacterHidesThePanelWithoutLookingAtTheCatalog)
{
    PanelScene scene;
    auto entry = scene.Sell(ItemType::CHARACTER, "HERO", {{"CN", 500}});
    scene.panel->Setup(true, "HERO");
    UserManager::Get().listCatalogItems.clear(); // a look-up now would find nothing

    scene.panel->Setup(false, "HERO");
    EXPECT_FALSE(scene.panel->gameObject().activeSelf());
    EXPECT_EQ(scene.Shown(), (std::vector<bool>{false, false, false, false}));
    // The item from the first Setup is still held, which shows that the false flag ends Setup
    // before any look-up.
    EXPECT_EQ(scene.panel->item, entry);
}

TEST(PurchaseCharacterUI, ACharacterWithoutACatalogEntryHidesThePanel)
{
    PanelScene scene;
    scene.Sell(ItemType::CHARACTER, "OTHER", {{"CN", 500}});
    scene.Sell(ItemType::COIN, "HERO", {{"CN", 500}}); // the same id under another type does not count
    scene.panel->Setup(true, "HERO");
    EXPECT_FALSE(scene.panel->gameObject().activeSelf());
    EXPECT_EQ(scene.panel->item, nullptr);
}

TEST(PurchaseCharacterUI, ABuyTapHandsOnTheCatalogEntryItself)
{
    PanelScene scene;
    BuyRecorder recorder;
    auto entry = scene.Sell(ItemType::CHARACTER, "HERO", {{"GM", 0}});
    scene.panel->Setup(true, "HERO");
    engine::ui::UiInput input(scene.engine);
    // A gem price of 0 shows the free button, so that is the one to tap; the entry handed on still
    // has its gem price.
    ASSERT_TRUE(input.TapPath("Canvas/PurchasePanel/BuyForFree"));
    ASSERT_EQ(recorder.bought.size(), 1u);
    EXPECT_EQ(recorder.bought[0], entry); // the record, not a copy
    EXPECT_EQ(recorder.bought[0]->itemPrice.front(), (std::pair<std::string, std::uint32_t>{"GM", 0}));
}

TEST(PurchaseCharacterUI, ATapBeforeAnyEntryRaisesNothing)
{
    PanelScene scene;
    BuyRecorder recorder;
    // Called directly and not through a tap: no Setup has run, so there is no entry to hand on and
    // no event may be raised.
    scene.panel->BuyWithCurrencyButton_Click();
    EXPECT_TRUE(recorder.bought.empty());
}
