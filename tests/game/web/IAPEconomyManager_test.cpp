// The store manager against the sandbox store and the embedded backend: real-money purchases,
// receipt validation, what is finished and what is kept for the next start.
#include "game/web/IAPEconomyManager.h"

#include <chrono>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fixtures/WebRig.h"
#include "store/AccountBinding.h"
#include "store/Base64.h"
#include "store/Product.h"
#include "store/TransactionJournal.h"

using namespace web_test;

namespace {

// These operation names serve both to look up what the transport sent and to choose which request
// fails or is rewritten. The platform decides which of the two is used.
const std::string kGoogleValidation = "ValidateGooglePlayPurchase";
const std::string kIOSValidation = "ValidateIOSReceipt";

} // namespace

// Follows one purchase on each mobile platform through store, validation and grant, then starts
// again on the same data. The purchase is finished with the store once the backend has granted it,
// which is why the second start finds nothing to validate.
TEST(IAPEconomyManager, ARealMoneyPackIsBoughtThroughTheStoreAndGrantedOnce)
{
    struct Case {
        engine::RuntimePlatform platform;
        std::string validation;
    };
    for (const Case& c : {Case{engine::RuntimePlatform::Android, kGoogleValidation},
                          Case{engine::RuntimePlatform::IPhonePlayer, kIOSValidation}}) {
        SCOPED_TRACE(c.validation);
        // Outlives both rigs, so the second one starts from what the first left on disk.
        TempDirectory data;
        {
            WebRig rig(data.path(), On(c.platform));
            ASSERT_TRUE(rig.SignIn());
            // Marks where the sign-in's events end, so that the exact sequence below holds this
            // purchase alone.
            const std::size_t from = rig.events.events.size();

            EXPECT_EQ(rig.Buy("COIN_PACK_S", "RM", 99), "BuyItemComplete:true");
            // The order matters to listeners: the store's result comes before the final outcome,
            // and wallet and items are refreshed after both. Code that needs the new balance can't
            // read it on BuyItemComplete.
            EXPECT_EQ(rig.events.Since(from), (std::vector<std::string>{"BuyItemStart", "PurchaseComplete:true", "BuyItemComplete:true",
                                                                       "UpdatedWallet", "UpdatedItems", "GetInventoryComplete"}));
            ASSERT_EQ(rig.policy().requests().size(), 1u);
            EXPECT_EQ(rig.policy().requests()[0].productId, "COIN_PACK_S");
            // Real money reaches the backend as a receipt validation, not as a PurchaseItem
            // request as well.
            EXPECT_TRUE(rig.transport().requests("PurchaseItem").empty());
            const auto validations = rig.transport().requests(c.validation);
            ASSERT_EQ(validations.size(), 1u);
            const auto request = nlohmann::json::parse(validations[0]);
            EXPECT_EQ(request["CurrencyCode"], "USD");
            // The price is sent in hundredths of the currency, so 99 means 0.99 USD.
            EXPECT_EQ(request["PurchasePrice"], 99);
            EXPECT_TRUE(rig.log.Contains("Processing transaction: "));
            EXPECT_TRUE(rig.log.Contains("Validation successful!"));
            EXPECT_TRUE(rig.log.Contains("<color=green>PurchaseItemWithRealMoneySuccess</color>"));
            // A new player has 1000 and the pack adds 1000; a double grant would show as 3000.
            EXPECT_EQ(rig.Balance("CN"), 2000);
            EXPECT_EQ(rig.Owned("COIN_PACK_S"), 1);
            EXPECT_EQ(Unfinished(data.path()), 0u);
        }
        // The next start of the phone has nothing to offer again, and nothing is granted twice.
        WebRig again(data.path(), On(c.platform));
        ASSERT_TRUE(again.SignIn());
        EXPECT_TRUE(again.transport().requests(c.validation).empty());
        EXPECT_EQ(again.Balance("CN"), 2000);
        EXPECT_EQ(again.Owned("COIN_PACK_S"), 1);
    }
}

// Compares the validation request with the receipt the store has in its journal, because the
// backend can verify a signature just against the exact text that was signed.
TEST(IAPEconomyManager, TheReceiptReachesTheBackendAsTheStoreIssuedIt)
{
    for (const auto platform : {engine::RuntimePlatform::Android, engine::RuntimePlatform::IPhonePlayer}) {
        const bool android = platform == engine::RuntimePlatform::Android;
        SCOPED_TRACE(android ? "Android" : "iOS");
        TempDirectory data;
        WebRig rig(data.path(), On(platform));
        ASSERT_TRUE(rig.SignIn());
        // Unanswered, the purchase stays with the store, receipt and all, to compare with.
        const std::string validation = android ? kGoogleValidation : kIOSValidation;
        rig.transport().failWith = {{validation, RecordingTransport::kNoAnswer}};
        rig.web().AddPlayerInventory("GEM_PACK_S", "RM", 199);
        rig.Settle();

        // Opens the store's journal while the rig is still running, so the entry has to be on disk
        // before the purchase is finished.
        store::TransactionJournal journal(data.path() / "store");
        std::string error;
        ASSERT_TRUE(journal.Load(error)) << error;
        ASSERT_EQ(journal.entries().size(), 1u);
        const auto receipt = nlohmann::json::parse(journal.entries()[0].receipt);
        const auto validations = rig.transport().requests(validation);
        ASSERT_EQ(validations.size(), 1u);
        const auto request = nlohmann::json::parse(validations[0]);
        // Bound to the signed-in account by its hash, never by the id itself.
        const std::string hash = store::ObfuscatedAccountId(game::UserManager::Get().backendEntityID);
        // The comparisons with the hash mean something just when there is an account id behind it.
        ASSERT_FALSE(game::UserManager::Get().backendEntityID.empty());
        if (android) {
            // On Android the receipt is JSON inside JSON: Payload is text holding "json" and
            // "signature", and "json" is text again. The request is compared as text, since
            // parsing and writing it anew could change bytes that the signature covers.
            const auto payload = nlohmann::json::parse(receipt["Payload"].get<std::string>());
            EXPECT_EQ(request["ReceiptJson"], payload["json"]);
            EXPECT_EQ(request["Signature"], payload["signature"]);
            EXPECT_EQ(nlohmann::json::parse(payload["json"].get<std::string>())["obfuscatedAccountId"], hash);
        } else {
            // On iOS the whole Payload is sent as it is. It is Base64 text of a document whose
            // "receipt" is JSON text again, and the account is bound there by a token derived from
            // the hash, not by the hash itself.
            EXPECT_EQ(request["ReceiptData"], receipt["Payload"]);
            const auto document = nlohmann::json::parse(*store::Base64Decode(receipt["Payload"].get<std::string>()));
            EXPECT_EQ(nlohmann::json::parse(document["receipt"].get<std::string>())["app_account_token"], *store::AppAccountToken(hash));
        }
        EXPECT_EQ(receipt.dump().find(game::UserManager::Get().backendEntityID), std::string::npos);
        EXPECT_TRUE(rig.log.Contains("Processing transaction: " + journal.entries()[0].transactionId));
    }
}

// These failures say nothing about the receipt, so the purchase has to stay open with the store.
// At the next start the store hands it over again during sign-in, and it is validated and granted
// without a tap or a new payment.
TEST(IAPEconomyManager, AValidationThatNeverGotThroughIsOfferedAgainAtTheNextStart)
{
    for (const std::string failure : {"ConnectionError", "ServiceUnavailable", "InternalError", RecordingTransport::kNoAnswer}) {
        SCOPED_TRACE(failure);
        TempDirectory data;
        {
            WebRig rig(data.path());
            ASSERT_TRUE(rig.SignIn());
            rig.transport().failWith = {{kGoogleValidation, failure}};
            const std::string outcome = rig.Buy("COIN_PACK_S", "RM", 99);
            // With no answer at all there is no outcome to compare yet, but the balance and the
            // open purchase are checked in that case too.
            if (failure != RecordingTransport::kNoAnswer) {
                EXPECT_EQ(outcome, "BuyItemComplete:false:The backend could not be reached");
                EXPECT_TRUE(rig.log.Contains("Validation failed: The backend could not be reached"));
            }
            EXPECT_EQ(rig.Balance("CN"), 1000);
            // Paid and not granted: the store keeps it.
            EXPECT_EQ(Unfinished(data.path()), 1u);
        }
        WebRig next(data.path());
        ASSERT_TRUE(next.SignIn());
        EXPECT_TRUE(next.events.Has("PurchaseComplete:true"));
        EXPECT_TRUE(next.events.Has("BuyItemComplete:true"));
        // One request exactly: offering the purchase again must not validate it twice.
        EXPECT_EQ(next.transport().requests(kGoogleValidation).size(), 1u);
        EXPECT_EQ(next.Balance("CN"), 2000);
        EXPECT_EQ(next.Owned("COIN_PACK_S"), 1);
        EXPECT_EQ(Unfinished(data.path()), 0u);
        EXPECT_TRUE(next.policy().requests().empty()); // nobody paid twice
    }
}

// An unreadable answer and a silent backend both leave it unknown whether the pack was granted.
// The player gets an error, but the purchase stays open so that the next start can settle it.
TEST(IAPEconomyManager, AValidationAnsweredWithNothingUsableStaysPendingAndIsGrantedAtTheNextStart)
{
    struct Case {
        // The name labels the trace and also selects the setup in the loop, so changing its text
        // means changing the comparison there.
        std::string name;
        std::string outcome;
    };
    const Case cases[] = {
        {"ok with an error document", "BuyItemComplete:false:The backend's answer could not be read: Items is not a list"},
        {"no answer before the deadline", "BuyItemComplete:false:The backend did not answer within 15 seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory data;
        {
            WebRig rig(data.path());
            ASSERT_TRUE(rig.SignIn());
            auto now = std::chrono::steady_clock::now();
            // The client reads the time through this reference, so moving now forward reaches the
            // deadline without waiting for it.
            rig.client().SetClock([&now] { return now; });
            // The answer is marked as a success, but its body has no Items list. It can't count as
            // a grant, and it didn't arrive as a refusal either, so the purchase may not be
            // finished.
            if (c.name == "ok with an error document")
                rig.transport().okWith = {{kGoogleValidation, R"({"Error":"InvalidReceipt","ErrorMessage":"no"})"}};
            else
                rig.transport().failWith = {{kGoogleValidation, RecordingTransport::kNoAnswer}};
            std::string outcome = rig.Buy("COIN_PACK_S", "RM", 99);
            // An empty outcome means that nothing has answered yet, which is the deadline case.
            // Moving the clock by 15 seconds reaches the limit, Settle lets the client act on it,
            // and the last event is then the outcome.
            if (outcome.empty()) {
                now += std::chrono::seconds(15);
                rig.Settle();
                const auto events = rig.events.events;
                outcome = events.empty() ? std::string() : events.back();
            }
            EXPECT_EQ(outcome, c.outcome);
            EXPECT_EQ(rig.Balance("CN"), 1000);
            EXPECT_EQ(rig.Owned("COIN_PACK_S"), 0);
            EXPECT_EQ(Unfinished(data.path()), 1u); // paid, not granted: the store offers it again
        }
        WebRig next(data.path());
        ASSERT_TRUE(next.SignIn());
        EXPECT_TRUE(next.events.Has("PurchaseComplete:true"));
        EXPECT_EQ(next.Balance("CN"), 2000);
        EXPECT_EQ(Unfinished(data.path()), 0u);
    }
}

// Here the backend has judged the receipt itself, unlike the failures above, so the purchase is
// finished without a grant and isn't kept for the next start.
TEST(IAPEconomyManager, AReceiptTheBackendRefusesIsFinishedAndReported)
{
    struct Case {
        std::string name;
        std::string message;
    };
    const Case cases[] = {
        {"tampered", "This store receipt could not be verified: its signature does not match it."},
        {"replayed by another player", "This store purchase was made by another player's account."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory data;
        WebRig rig(data.path());
        ASSERT_TRUE(rig.SignIn());
        if (c.name == "tampered") {
            // Changes the request on its way to the backend, after the store has signed the
            // receipt, so that text and signature no longer belong together. Other operations pass
            // unchanged.
            rig.transport().rewrite = [](const std::string& operation, std::string& json) {
                if (operation != kGoogleValidation) return;
                auto request = nlohmann::json::parse(json);
                std::string receipt = request["ReceiptJson"];
                // 11 is the length of "COIN_PACK_S". Just the first occurrence is replaced, which
                // is enough to break the signature.
                receipt.replace(receipt.find("COIN_PACK_S"), 11, "GEM_PACK_M");
                request["ReceiptJson"] = receipt;
                json = request.dump();
            };
        } else {
            // A genuine purchase by the first player supplies a validly signed request, which the
            // second player then sends in place of their own.
            ASSERT_EQ(rig.Buy("COIN_PACK_S", "RM", 99), "BuyItemComplete:true");
            const std::string granted = rig.transport().requests(kGoogleValidation).at(0);
            // Another device id signs in as another account; the balance of 1000, without the
            // first player's pack, confirms the change.
            rig.engine().settings().deviceUniqueIdentifier = "device-B";
            ASSERT_TRUE(rig.SignIn());
            ASSERT_EQ(rig.Balance("CN"), 1000);
            // Captures the request by value, because the lambda is still called after this block
            // and its local string are gone.
            rig.transport().rewrite = [granted](const std::string& operation, std::string& json) {
                if (operation == kGoogleValidation) json = granted;
            };
        }
        // Taken after the setup, so the first player's successful purchase isn't part of the
        // compared sequence.
        const std::size_t from = rig.events.events.size();

        EXPECT_EQ(rig.Buy("COIN_PACK_S", "RM", 99), "BuyItemComplete:false:" + c.message);
        EXPECT_EQ(rig.events.Since(from), (std::vector<std::string>{"BuyItemStart", "PurchaseComplete:false:" + c.message,
                                                                   "BuyItemComplete:false:" + c.message}));
        EXPECT_TRUE(rig.log.Contains("Validation failed: " + c.message));
        EXPECT_TRUE(rig.log.Contains("<color=red>PurchaseItemWithRealMoneyError</color>"));
        EXPECT_EQ(rig.Balance("CN"), 1000);
        // The product written into the tampered receipt must not be granted either.
        EXPECT_EQ(rig.Owned("GEM_PACK_M"), 0);
        // Refused on its merits: retrying would not change the answer.
        EXPECT_EQ(Unfinished(data.path()), 0u);
    }
}

TEST(IAPEconomyManager, TheBackendsRefusalsOnAReceiptsMeritsFinishThePurchase)
{
    // Asking again would get the same answer, and a purchase left unfinished would block its product.
    for (const std::string code : {"WalletCapExceeded", "ItemAlreadyOwned", "RequestTooLarge", "ReceiptNotForThisAccount",
                                   "ReceiptQuantityNotAllowed", "ReceiptPriceMismatch", "ReceiptOutsideTimeWindow",
                                   "ReceiptProductMismatch"}) {
        SCOPED_TRACE(code);
        TempDirectory data;
        WebRig rig(data.path());
        ASSERT_TRUE(rig.SignIn());
        rig.transport().failWith = {{kGoogleValidation, code}};
        // The text is the same as for a connection error, where the purchase is kept. It is the
        // error code, not the message, that decides whether the purchase is finished.
        EXPECT_EQ(rig.Buy("COIN_PACK_S", "RM", 99), "BuyItemComplete:false:The backend could not be reached");
        EXPECT_EQ(Unfinished(data.path()), 0u);
        // The product can be bought again at once.
        rig.transport().failWith.clear();
        EXPECT_EQ(rig.Buy("COIN_PACK_S", "RM", 99), "BuyItemComplete:true");
    }
}

// Decimal takes digits and a scale: (999, 3) is 0.999, which makes 99.9 hundredths and is sent as
// 99, where rounding would give 100. In the same way (199, 2) is 1.99 and gives 199, and the whole
// number 120 gives 12000.
TEST(IAPEconomyManager, ValidationPricesAreHundredthsWithTheFractionCutOff)
{
    struct Case {
        std::string product;
        store::Decimal price;
        std::int64_t hundredths;
    };
    const Case cases[] = {
        {"COIN_PACK_S", store::Decimal(199, 2), 199},
        {"COIN_PACK_M", store::Decimal(999, 3), 99},
        {"GEM_PACK_S", store::Decimal::FromInteger(120), 12000},
    };
    TempDirectory data;
    RigOptions options;
    // Makes the sandbox store sell the same products at the prices listed above.
    options.settings = {{"store.products_file", (kFixtures / "odd_prices.json").string()}};
    WebRig rig(data.path(), options);
    ASSERT_TRUE(rig.SignIn());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        EXPECT_EQ(game::IAPEconomyManager::ValidationPrice(c.price), c.hundredths);
        // The rig is shared by all cases, so the count before the purchase shows that exactly one
        // request was added.
        const std::size_t sent = rig.transport().requests(kGoogleValidation).size();
        // The backend refuses prices other than the catalog's; what is checked here is what was sent.
        rig.Buy(c.product, "RM", 0);
        const auto validations = rig.transport().requests(kGoogleValidation);
        ASSERT_EQ(validations.size(), sent + 1);
        // The price sent is the store's own, not the 0 passed to Buy.
        EXPECT_EQ(nlohmann::json::parse(validations.back())["PurchasePrice"], c.hundredths);
    }
}

TEST(IAPEconomyManager, StoreFailuresReachTheViewsWithTheirReasonNames)
{
    TempDirectory data;
    WebRig rig(data.path());
    // Has to be queued before the sign-in, because signing in is what starts the store.
    rig.policy().ThenStartup(store::StartupOutcome::Fail(store::InitializationFailureReason::AppNotKnown));
    ASSERT_TRUE(rig.SignIn());
    // The login still succeeds: a store that can't start is reported through the purchase events
    // after it, under the name of its failure reason.
    EXPECT_EQ(rig.events.Since(rig.events.events.size() - 3),
              (std::vector<std::string>{"LoginComplete:true", "PurchaseComplete:false:AppNotKnown", "BuyItemComplete:false:AppNotKnown"}));
    EXPECT_TRUE(rig.log.Contains("OnInitializeFailed InitializationFailureReason:AppNotKnown"));
    EXPECT_FALSE(rig.iap().IsInitialized());

    // The next sign-in tries the store again.
    ASSERT_TRUE(rig.SignIn());
    ASSERT_TRUE(rig.iap().IsInitialized());

    rig.policy().ThenPurchase(store::PurchaseOutcome::Cancel());
    EXPECT_EQ(rig.Buy("COIN_PACK_S", "RM", 99), "BuyItemComplete:false:COIN_PACK_S UserCancelled");
    EXPECT_TRUE(rig.log.Contains("OnPurchaseFailed: FAIL. Product: 'COIN_PACK_S', PurchaseFailureReason: UserCancelled"));
    // A cancelled purchase has no receipt, so nothing may be sent for validation.
    EXPECT_TRUE(rig.transport().requests(kGoogleValidation).empty());
}

// Calls ProcessPurchase directly with products made by hand, to reach inputs that a normal sandbox
// purchase doesn't give.
TEST(IAPEconomyManager, APurchaseWithoutProductOrReadableReceiptIsReportedAndFinished)
{
    TempDirectory data;
    WebRig rig(data.path());
    ASSERT_TRUE(rig.SignIn());
    game::IAPEconomyManager& iap = rig.iap();

    store::Product empty;
    empty.definition = {"COIN_PACK_S", "COIN_PACK_S", store::ProductType::Consumable};
    store::Product garbled = empty;
    // The outer receipt parses, and the failure comes one level down in Payload, so the message
    // names "payload".
    garbled.receipt = R"({"Store":"GooglePlay","TransactionID":"GPA.1","Payload":"not json"})";
    garbled.hasReceipt = true;
    store::Product wrongType = empty;
    // TransactionID is a number where text is expected, so reading stops at the outer level and
    // the message names "receipt".
    wrongType.receipt = R"({"Store":"GooglePlay","TransactionID":7,"Payload":"{}"})";
    wrongType.hasReceipt = true;

    struct Case {
        store::Product* product;
        std::string message;
    };
    const Case cases[] = {
        {nullptr, "Attempted to process purchase with unknown product. Ignoring"},
        {&empty, "Attempted to process purchase with no receipt: ignoring"},
        {&garbled, "The store receipt can't be read: payload: "},
        {&wrongType, "The store receipt can't be read: receipt: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::size_t from = rig.events.events.size();
        // Complete tells the store to finish the purchase. Left pending, it would come back at a
        // later start with the same unusable receipt.
        EXPECT_EQ(iap.ProcessPurchase({c.product}), store::PurchaseProcessingResult::Complete);
        const auto events = rig.events.Since(from);
        ASSERT_EQ(events.size(), 2u);
        // Compares just the beginning, because the two unreadable receipts add the parser's own
        // wording after the colon.
        EXPECT_EQ(events[0].rfind("PurchaseComplete:false:" + c.message, 0), 0u) << events[0];
        EXPECT_EQ(events[1].rfind("BuyItemComplete:false:" + c.message, 0), 0u) << events[1];
    }
    const auto lines = rig.log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const engine::LogLine& l) {
        return l.level == engine::LogLevel::Warning && l.text == "Attempted to process purchase with unknown product. Ignoring";
    }));
    // Lets queued work run first, so that a request sent by mistake would be seen.
    rig.Settle();
    EXPECT_TRUE(rig.transport().requests(kGoogleValidation).empty());

    // Once started, a new catalog changes nothing at the store.
    iap.InitializePurchasing({});
    rig.Settle();
    EXPECT_TRUE(iap.IsInitialized());
    const auto texts = rig.log.texts();
    // The single start comes from the sign-in; a second one would mean that InitializePurchasing
    // had set the store up again.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("Sandbox store: started", 0) == 0; }), 1);
}

// Neither the Google nor the iOS validation fits this platform, so no receipt is sent and nothing
// is granted, though the store's side of the purchase is closed.
TEST(IAPEconomyManager, OnOtherPlatformsAPaidPurchaseIsFinishedAndReportedUnvalidated)
{
    TempDirectory data;
    WebRig rig(data.path(), On(engine::RuntimePlatform::Other));
    ASSERT_TRUE(rig.SignIn());
    EXPECT_EQ(rig.Buy("COIN_PACK_S", "RM", 99), "BuyItemComplete:false:Receipt validation is not available on this platform");
    EXPECT_TRUE(rig.transport().requests(kGoogleValidation).empty());
    EXPECT_TRUE(rig.transport().requests(kIOSValidation).empty());
    EXPECT_EQ(rig.Balance("CN"), 1000);
    EXPECT_EQ(Unfinished(data.path()), 0u);
}

namespace {

// The product ids PurchaseDeferred_Event carried.
struct DeferredPurchases {
    std::vector<std::string> heard;
    // Subscribed for exactly this object's lifetime, since the static event is given its address;
    // that is also why it can't be copied.
    DeferredPurchases() { game::IAPEconomyManager::PurchaseDeferred_Event.Subscribe<&DeferredPurchases::Heard>(this); }
    ~DeferredPurchases() { game::IAPEconomyManager::PurchaseDeferred_Event.Unsubscribe<&DeferredPurchases::Heard>(this); }
    DeferredPurchases(const DeferredPurchases&) = delete;
    DeferredPurchases& operator=(const DeferredPurchases&) = delete;
    void Heard(const game::Payload* obj) { heard.push_back(game::PayloadAt<std::string>(obj, 0)); }
};

} // namespace

// A pending purchase has neither succeeded nor failed, so it is announced by an event of its own
// and grants nothing. The later approval then takes the usual way through validation to the grant.
TEST(IAPEconomyManager, APurchaseLeftPendingIsAnnouncedAndGrantedOnceTheStoreApprovesIt)
{
    TempDirectory data;
    WebRig rig(data.path());
    ASSERT_TRUE(rig.SignIn());
    DeferredPurchases deferred;
    const std::int32_t coins = rig.Balance("CN");

    rig.policy().ThenPurchase(store::PurchaseOutcome::Pending());
    EXPECT_EQ(rig.Buy("COIN_PACK_S", "RM", 99), ""); // no outcome yet
    EXPECT_EQ(deferred.heard, (std::vector<std::string>{"COIN_PACK_S"}));
    EXPECT_TRUE(rig.log.Contains("OnPurchaseDeferred: COIN_PACK_S"));
    EXPECT_EQ(rig.Balance("CN"), coins);

    // Answers the latest request, index 0 here, a second time. No new purchase is started, so the
    // approval belongs to the one left pending.
    ASSERT_TRUE(rig.policy().AnswerAgain(rig.policy().requests().size() - 1, store::PurchaseOutcome::Approve()));
    // No Buy call is waiting for this outcome, so the rig is run until the event arrives.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.events.Has("BuyItemComplete:true"); }));
    // The wallet is refreshed after BuyItemComplete, so the balance is read once that has gone
    // through.
    rig.Settle();
    EXPECT_EQ(rig.Balance("CN"), coins + 1000);
    // The approval must not announce the purchase as deferred again.
    EXPECT_EQ(deferred.heard.size(), 1u);
}
