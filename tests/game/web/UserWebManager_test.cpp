// The web manager against the embedded backend and the sandbox store: sign-in, inventory,
// catalog and purchases with virtual currency, with every event in order and every log line.
#include "game/web/UserWebManager.h"

#include <atomic>
#include <chrono>
#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fixtures/WebRig.h"

using namespace web_test;
using game::CommonData::ItemType;

namespace {

// Index of the first log line that is exactly text, or -1.
long LineIndex(const engine::MemoryLogSink& log, const std::string& text)
{
    // The lines are copied once, so the indexes stay valid while more is logged. When a line
    // occurs more than once, the first one counts.
    const auto texts = log.texts();
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == text) return static_cast<long>(i);
    return -1;
}

std::vector<std::string> CatalogIds(game::UserManager& user, ItemType type)
{
    std::vector<std::string> ids;
    // A type without items gives an empty list, the same as a type that is missing. Where that
    // difference matters, the map itself has to be asked.
    auto list = user.listCatalogItems.find(type);
    if (list != user.listCatalogItems.end())
        for (const auto& item : list->second) ids.push_back(item->itemID);
    return ids;
}

} // namespace

TEST(UserWebManager, FirstStartSignsInThenLoadsWalletItemsAndCatalogInOrder)
{
    struct Case {
        engine::RuntimePlatform platform;
        std::string login;
        std::string request;
        std::string storeStarted;
    };
    // Both platforms go through the same steps and differ in the login call, the name of its
    // device id key and the store that starts.
    const Case cases[] = {
        {engine::RuntimePlatform::Android, "LoginWithAndroidDeviceID", R"({"AndroidDeviceId":"device-A","CreateAccount":true})",
         "Sandbox store: started GooglePlay with 5 products"},
        {engine::RuntimePlatform::IPhonePlayer, "LoginWithIOSDeviceID", R"({"DeviceId":"device-A","CreateAccount":true})",
         "Sandbox store: started AppleAppStore with 5 products"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.login);
        TempDirectory data;
        WebRig rig(data.path(), On(c.platform));
        // The title id is logged while the rig is being built, before any sign-in. False is part
        // of the exact line compared.
        EXPECT_GE(LineIndex(rig.log, "UserWebManager:SetupBackend False ZA01S"), 0);
        EXPECT_FALSE(rig.user().IsPlayerLogged());

        ASSERT_TRUE(rig.SignIn());
        // GetInventoryComplete_Event belongs to refreshes, not to a sign-in.
        EXPECT_EQ(rig.events.events, (std::vector<std::string>{"LoginStart", "UpdatedWallet", "UpdatedItems", "LoginComplete:true"}));
        // Wallet and items both come from GetUserInventory, so three calls are enough. The catalog
        // is asked for last, and the store needs its items before it can start.
        EXPECT_EQ(rig.transport().operations(), (std::vector<std::string>{c.login, "GetUserInventory", "GetCatalogItems"}));
        // The request is compared as text, so the order of its keys and the absence of further
        // keys are checked as well.
        EXPECT_EQ(rig.transport().sent.front().requestJson, c.request);

        game::UserManager& user = rig.user();
        ASSERT_TRUE(user.IsPlayerLogged());
        EXPECT_EQ(user.backendEntityType, "title_player_account");
        EXPECT_EQ(rig.Balance("CN"), 1000);
        EXPECT_EQ(rig.Balance("GM"), 500);
        // The flag is up while a sign-in is under way and has to be down again once LoginComplete
        // is out.
        EXPECT_FALSE(rig.web().isLogin);

        // LineIndex wants the whole line, so the space after the closing tag is part of the match.
        const long login = LineIndex(rig.log, "<color=green>OnLoginSuccess: " + user.backendEntityID + " title_player_account </color> ");
        const long inventory = LineIndex(rig.log, "<color=green>GetPlayerInventorySuccess</color> 0");
        const long catalog = LineIndex(rig.log, "<color=green>GetCatalogSuccess</color>");
        const long grommek = LineIndex(rig.log, "GROMMEK CHARACTER");
        // A missing line has index -1. Checking login against 0 first makes the chain sound: each
        // later index is then greater than one known to exist, so no line can be absent unnoticed.
        EXPECT_GE(login, 0);
        EXPECT_LT(login, inventory);
        EXPECT_LT(inventory, catalog);
        EXPECT_LT(catalog, grommek);

        // The catalog kept its order and its maps; every item became a store product.
        EXPECT_EQ(CatalogIds(user, ItemType::CHARACTER),
                  (std::vector<std::string>{"ZEPHONAR", "GROMMEK", "VOLTARA", "SKARNOX", "AURELIX", "MAGMOROTH"}));
        auto grommekItem = user.GetCatalogItem(ItemType::CHARACTER, "GROMMEK");
        ASSERT_TRUE(grommekItem);
        EXPECT_EQ(grommekItem->itemName, "Grommek");
        EXPECT_EQ(grommekItem->itemPrice, (game::OrderedMap<std::string, std::uint32_t>{{"GM", 300}}));
        // A character grants no currency, so its amount is absent altogether, while the bundle
        // below carries one amount for each currency it grants.
        EXPECT_FALSE(grommekItem->amountCurrency);
        auto bundle = user.GetCatalogItem(ItemType::BUNDLE, "BUNDLE_STARTER");
        ASSERT_TRUE(bundle);
        EXPECT_EQ(bundle->itemPrice, (game::OrderedMap<std::string, std::uint32_t>{{"RM", 499}}));
        EXPECT_EQ(bundle->amountCurrency, (game::OrderedMap<std::string, std::uint32_t>{{"CN", 5000}, {"GM", 200}}));
        EXPECT_TRUE(rig.iap().IsInitialized());
        EXPECT_TRUE(rig.log.Contains(c.storeStarted));
    }
}

TEST(UserWebManager, ATitleIdConfiguredBeforeStartUpIsKept)
{
    TempDirectory data;
    RigOptions options;
    // The title id is in place before the manager starts up, which then must not overwrite it with
    // the ZA01S that it sets otherwise.
    options.presetTitleId = "ZA99";
    WebRig rig(data.path(), options);
    EXPECT_EQ(rig.client().TitleId(), "ZA99");
    EXPECT_GE(LineIndex(rig.log, "UserWebManager:SetupBackend False ZA99"), 0);
}

TEST(UserWebManager, AFailedSignInReportsFalseAndAsksForNothingMore)
{
    struct Case {
        std::string name;
        std::map<std::string, std::string> settings;
        std::map<std::string, std::string> failWith;
        std::string logLine;
    };
    // The first case fails inside the client, before anything is sent; the second fails at the
    // transport. Both must end in the same events, so the views need not know the difference.
    const Case cases[] = {
        {"no title id", {{"backend.stage_title_id", ""}}, {},
         "<color=red>OnLoginFailure:</color> The backend title id is not set; nothing was sent TitleIdNotSet"},
        {"backend unreachable", {}, {{"LoginWithAndroidDeviceID", "ConnectionError"}},
         "<color=red>OnLoginFailure:</color> The backend could not be reached ConnectionError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory data;
        RigOptions options;
        options.settings = c.settings;
        WebRig rig(data.path(), options);
        rig.transport().failWith = c.failWith;

        EXPECT_FALSE(rig.SignIn());
        EXPECT_EQ(rig.events.events, (std::vector<std::string>{"LoginStart", "LoginComplete:false"}));
        EXPECT_GE(LineIndex(rig.log, c.logLine), 0);
        // The inventory is requested after a successful login alone, so an empty list shows that
        // the sequence stopped at its first step.
        EXPECT_TRUE(rig.transport().requests("GetUserInventory").empty());
        EXPECT_FALSE(rig.user().IsPlayerLogged());
        EXPECT_FALSE(rig.web().isLogin);
    }
}

TEST(UserWebManager, AnInventoryFailureDuringSignInEndsItWithFalseButKeepsTheEntity)
{
    TempDirectory data;
    WebRig rig(data.path());
    // The login call still succeeds here and the second step fails, which leaves a player who is
    // known to the backend but has no wallet loaded.
    rig.transport().failWith = {{"GetUserInventory", "ServiceUnavailable"}};

    EXPECT_FALSE(rig.SignIn());
    EXPECT_EQ(rig.events.events, (std::vector<std::string>{"LoginStart", "LoginComplete:false"}));
    EXPECT_GE(LineIndex(rig.log, "<color=red>GetPlayerInventoryFailure</color>"), 0);
    // Without an inventory the catalog is not requested, and without the catalog the store is not
    // started, as the last check confirms.
    EXPECT_TRUE(rig.transport().requests("GetCatalogItems").empty());
    EXPECT_TRUE(rig.user().IsPlayerLogged());
    EXPECT_TRUE(rig.user().playerWallet.empty());
    EXPECT_FALSE(rig.iap().IsInitialized());
}

TEST(UserWebManager, ACatalogFailureReadsLikeAFailedPurchaseAndTheNextSignInStartsOver)
{
    TempDirectory data;
    WebRig rig(data.path());
    rig.transport().failWith = {{"GetCatalogItems", "ConnectionError"}};

    EXPECT_FALSE(rig.SignIn());
    // The inventory had arrived before the catalog failed, so its two updates stand. The failure
    // comes out as a BuyItemComplete, and no LoginComplete is raised in this attempt.
    EXPECT_EQ(rig.events.events, (std::vector<std::string>{"LoginStart", "UpdatedWallet", "UpdatedItems",
                                                          "BuyItemComplete:false:The backend could not be reached"}));
    EXPECT_GE(LineIndex(rig.log, "<color=red>AddPlayerInventoryFailure</color> The backend could not be reached"), 0);
    // The flag is still up after this failure, so a new sign-in must not be turned away because of
    // it; the second attempt below proves that it isn't.
    EXPECT_TRUE(rig.web().isLogin);
    EXPECT_TRUE(rig.user().listCatalogItems.empty());
    EXPECT_FALSE(rig.iap().IsInitialized());

    rig.transport().failWith.clear();
    EXPECT_TRUE(rig.SignIn());
    EXPECT_EQ(rig.events.events.back(), "LoginComplete:true");
    EXPECT_FALSE(rig.web().isLogin);
    EXPECT_TRUE(rig.iap().IsInitialized());
}

TEST(UserWebManager, CatalogItemsAreTypedByTheirExactFirstTag)
{
    TempDirectory data;
    RigOptions options;
    // Another catalog file replaces the usual one. Its item ids say how each is tagged, and the
    // expectations below follow from those tags.
    options.settings = {{"backend.title_file", (kFixtures / "tag_catalog.json").string()}};
    WebRig rig(data.path(), options);
    ASSERT_TRUE(rig.SignIn());

    game::UserManager& user = rig.user();
    EXPECT_EQ(CatalogIds(user, ItemType::CHARACTER), std::vector<std::string>{"HERO"});
    EXPECT_EQ(CatalogIds(user, ItemType::COIN), std::vector<std::string>{"PACK_UPPER"});
    // With two tags the first one decides, so this item is filed under GEM and nowhere else.
    EXPECT_EQ(CatalogIds(user, ItemType::GEM), std::vector<std::string>{"PACK_TWO_TAGS"});
    // BUNDLE has no item in this file, and the map then has no entry for it at all, not an empty
    // one.
    EXPECT_FALSE(user.listCatalogItems.contains(ItemType::BUNDLE));
    EXPECT_FALSE(user.GetCatalogItem(ItemType::CHARACTER, "HERO")->amountCurrency);
    EXPECT_EQ(user.GetCatalogItem(ItemType::COIN, "PACK_UPPER")->amountCurrency,
              (game::OrderedMap<std::string, std::uint32_t>{{"CN", 100}}));

    EXPECT_GE(LineIndex(rig.log, "PACK_UPPER COIN"), 0);
    EXPECT_GE(LineIndex(rig.log, "PACK_TWO_TAGS GEM"), 0);
    const long lower = LineIndex(rig.log, "PACK_LOWER coin");
    ASSERT_GE(lower, 0);
    // An item is logged first by id and tag, and the reason for leaving it out is the very next
    // line. Using at() makes a missing reason fail the test instead of reading past the end.
    EXPECT_EQ(rig.log.texts().at(static_cast<std::size_t>(lower) + 1), "'coin' is not an item type (CHARACTER, BUNDLE, COIN or GEM)");
    // The tag is empty, so the line ends with the space that separates it from the id. Without
    // that space the exact match finds nothing.
    const long none = LineIndex(rig.log, "PACK_NO_TAG ");
    ASSERT_GE(none, 0);
    EXPECT_EQ(rig.log.texts().at(static_cast<std::size_t>(none) + 1), "Item PACK_NO_TAG has no tag naming its item type");

    // None of these is sold by the store, so its start fails, and that reaches the views too.
    EXPECT_EQ(rig.events.events.back(), "BuyItemComplete:false:NoProductsAvailable");
    EXPECT_GE(LineIndex(rig.log, "OnInitializeFailed InitializationFailureReason:NoProductsAvailable"), 0);
}

TEST(UserWebManager, ACharacterBoughtForGemsIsOwnedAfterTheRefresh)
{
    TempDirectory data;
    WebRig rig(data.path());
    ASSERT_TRUE(rig.SignIn());
    EXPECT_EQ(rig.Owned("GROMMEK"), 0);
    // The sign-in has already raised events of its own; counting from here keeps them out of the
    // comparison.
    const std::size_t from = rig.events.events.size();

    EXPECT_EQ(rig.Buy("GROMMEK", "GM", 300), "BuyItemComplete:true");
    // The completion goes out before the refresh it starts.
    EXPECT_EQ(rig.events.Since(from), (std::vector<std::string>{"BuyItemStart", "BuyItemComplete:true", "UpdatedWallet",
                                                               "UpdatedItems", "GetInventoryComplete"}));
    // The game's four fields, and the key the client adds so that a repeat is granted once.
    const auto sent = rig.transport().requests("PurchaseItem");
    ASSERT_EQ(sent.size(), 1u);
    // The ordered variant keeps the keys as they were sent, where plain json would sort them and
    // make the text comparison below fail.
    auto request = nlohmann::ordered_json::parse(sent[0]);
    // The key's value can't be known in advance, so it is checked for being present and then
    // removed. An absent key reads as an empty string and fails the check without throwing.
    EXPECT_FALSE(request.value("IdempotencyKey", std::string()).empty());
    request.erase("IdempotencyKey");
    EXPECT_EQ(request.dump(), R"({"ItemId":"GROMMEK","VirtualCurrency":"GM","Price":300,"CatalogVersion":"Items"})");
    EXPECT_GE(LineIndex(rig.log, "<color=green>AddPlayerInventorySuccess</color>"), 0);
    // The number at the end of the line was 0 at a new player's sign-in and is 1 now that GROMMEK
    // is owned.
    EXPECT_GE(LineIndex(rig.log, "<color=green>GetPlayerInventorySuccess</color> 1"), 0);
    EXPECT_EQ(rig.Balance("GM"), 200);
    EXPECT_EQ(rig.Balance("CN"), 1000);
    EXPECT_EQ(rig.Owned("GROMMEK"), 1);
}

TEST(UserWebManager, ARefusedPurchaseReportsTheBackendMessageAndRefreshesNothing)
{
    struct Case {
        std::string item;
        std::string currency;
        std::int32_t price;
        std::string message;
    };
    // The first price is within the player's 500 gems and is refused for being 1 gem off; the
    // second is right but exceeds the 1000 coins; the third names an item that the catalog lacks.
    const Case cases[] = {
        {"GROMMEK", "GM", 299, "The price of Grommek has changed: it costs 300 gems now."},
        {"VOLTARA", "CN", 1500, "Not enough coins: this costs 1500, you have 1000."},
        {"NO_SUCH_HERO", "CN", 10, "That item is not in the shop (NO_SUCH_HERO)."},
    };
    // One rig serves all the cases. That works because a refusal changes nothing: each case finds
    // the same 1000 coins and 500 gems as the one before.
    TempDirectory data;
    WebRig rig(data.path());
    ASSERT_TRUE(rig.SignIn());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const std::size_t from = rig.events.events.size();
        // The sign-in has already asked for the inventory, so the count is compared with its value
        // before the purchase and not with zero.
        const std::size_t inventories = rig.transport().requests("GetUserInventory").size();

        EXPECT_EQ(rig.Buy(c.item, c.currency, c.price), "BuyItemComplete:false:" + c.message);
        EXPECT_EQ(rig.events.Since(from), (std::vector<std::string>{"BuyItemStart", "BuyItemComplete:false:" + c.message}));
        EXPECT_GE(LineIndex(rig.log, "<color=red>AddPlayerInventoryFailure</color> " + c.message), 0);
        EXPECT_EQ(rig.transport().requests("GetUserInventory").size(), inventories);
        EXPECT_EQ(rig.Balance("CN"), 1000);
        EXPECT_EQ(rig.Balance("GM"), 500);
        EXPECT_EQ(rig.Owned(c.item), 0);
    }
}

TEST(UserWebManager, ARealMoneyPurchaseBeforeTheStoreHasStartedIsReportedAtOnce)
{
    TempDirectory data;
    // No sign-in has run, so there is no catalog and the store has not been started.
    WebRig rig(data.path());

    // The overlay that BuyItemStart_Event shows must come down: the store will never answer.
    rig.web().AddPlayerInventory("COIN_PACK_S", "RM", 99);
    EXPECT_EQ(rig.events.events,
              (std::vector<std::string>{"BuyItemStart", "BuyItemComplete:false:IAP Service is not initialized!"}));
    EXPECT_GE(LineIndex(rig.log, "<color=red>PurchaseItemWithRealMoneyError</color>"), 0);
    // Frames run before the last two checks so that a request sent late would be caught, either to
    // the backend or to the store's purchase dialog.
    rig.Settle();
    EXPECT_TRUE(rig.transport().sent.empty());
    EXPECT_TRUE(rig.policy().requests().empty());
}

TEST(UserWebManager, LeavesTheStoreChannelWhenItsEngineEnds)
{
    // The channel is static and shared by the whole test program, so the count is measured against
    // its value beforehand instead of being expected to be zero.
    const std::size_t before = game::IAPEconomyManager::PurchaseComplete_Event.SubscriberCount();
    {
        TempDirectory data;
        WebRig rig(data.path());
        // The rig's own recorder and the manager.
        EXPECT_EQ(game::IAPEconomyManager::PurchaseComplete_Event.SubscriberCount(), before + 2);
    }
    // A manager left subscribed would be called on its next raise, after its engine freed it.
    EXPECT_EQ(game::IAPEconomyManager::PurchaseComplete_Event.SubscriberCount(), before);
}

TEST(UserWebManager, APurchaseAfterTheSessionExpiredSignsInAgainUnseenAndGoesThrough)
{
    TempDirectory data;
    // The clock function is copied along with the options, and a shared pointer lets those copies
    // read the one time that the test moves. It counts in milliseconds: 25 hours add 90,000,000.
    auto now = std::make_shared<std::atomic<std::int64_t>>(1767225600000);
    RigOptions options;
    options.clock = [now] { return now->load(); };
    WebRig rig(data.path(), options);
    ASSERT_TRUE(rig.SignIn());
    const std::string entity = rig.user().backendEntityID;
    *now += 25LL * 60 * 60 * 1000; // a day and an hour later, the game still running

    const std::size_t sent = rig.transport().sent.size();
    const std::size_t from = rig.events.events.size();
    EXPECT_EQ(rig.Buy("GROMMEK", "GM", 300), "BuyItemComplete:true");
    const auto& calls = rig.transport().sent;
    // The three calls are read by index below, so the test has to stop here if fewer were made.
    ASSERT_GE(calls.size(), sent + 3);
    EXPECT_EQ(calls[sent].operation, "PurchaseItem");
    EXPECT_EQ(calls[sent + 1].operation, "LoginWithAndroidDeviceID");
    // The renewal sends CreateAccount as false, unlike the first sign-in: it may bring back the
    // player's session but must not create a new, empty player in its place.
    EXPECT_EQ(calls[sent + 1].requestJson, R"({"AndroidDeviceId":"device-A","CreateAccount":false})");
    EXPECT_EQ(calls[sent + 2].operation, "PurchaseItem");
    // The game heard of no second sign-in; the same player owns the character.
    for (const auto& event : rig.events.Since(from)) EXPECT_NE(event.rfind("Login", 0), 0u) << event;
    EXPECT_EQ(rig.user().backendEntityID, entity);
    EXPECT_EQ(rig.Owned("GROMMEK"), 1);
    // The purchase was sent twice but paid for once: 500 - 300 = 200. The first sending was
    // refused for its expired session.
    EXPECT_EQ(rig.Balance("GM"), 200);
}

TEST(UserWebManager, ASignInTheBackendNeverAnswersEndsWithFalseOnceItsDeadlinePasses)
{
    TempDirectory data;
    WebRig rig(data.path());
    auto now = std::chrono::steady_clock::now();
    // The client reads the test's own time, so the deadline passes without a real wait. Until now
    // is moved, no time goes by for it.
    rig.client().SetClock([&now] { return now; });
    rig.transport().failWith = {{"LoginWithAndroidDeviceID", RecordingTransport::kNoAnswer}};
    EXPECT_FALSE(rig.SignIn());
    // SignIn returned false because no completion had come yet, not because one reported a
    // failure. The views would still show the sign-in as running.
    EXPECT_FALSE(rig.events.Has("LoginComplete:false")); // still waiting
    now += std::chrono::seconds(15);
    rig.Settle();
    // Exactly one completion is expected, although more frames run after the deadline has passed.
    EXPECT_EQ(rig.events.Count("LoginComplete:false"), 1);
    EXPECT_TRUE(rig.log.Contains("The backend did not answer within 15 seconds"));
    EXPECT_FALSE(rig.web().isLogin);

    // The player can try again, and this time the backend answers.
    rig.transport().failWith.clear();
    EXPECT_TRUE(rig.SignIn());
}

TEST(UserWebManager, ASecondSignInBeforeTheFirstIsAnsweredCompletesOnceAsTheNewest)
{
    TempDirectory data;
    WebRig rig(data.path());
    // This sign-in is started and not waited for, so it is still unanswered when SignIn starts the
    // next one in the line below.
    rig.web().OnLoginAndroidID();
    EXPECT_TRUE(rig.SignIn());
    EXPECT_EQ(rig.events.Count("LoginStart"), 2);
    // Two starts end in one completion. The older attempt gives way without reporting false, which
    // the views would take for a failed sign-in while the newer one is still running.
    EXPECT_EQ(rig.events.Count("LoginComplete:true"), 1);
    EXPECT_FALSE(rig.events.Has("LoginComplete:false"));
    // One catalog request shows that the older attempt was not carried on to its last step beside
    // the newer one, which would also load the catalog twice.
    EXPECT_EQ(rig.transport().requests("GetCatalogItems").size(), 1u);
    EXPECT_FALSE(rig.web().isLogin);
}
