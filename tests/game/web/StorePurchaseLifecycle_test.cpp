// A real-money purchase's life after the store's dialog, through the game's own client on the
// embedded backend: pending payments that clear or are cancelled, the store's acknowledgement
// deadline, and refunds the store reports on its own.
#include <chrono>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fixtures/WebRig.h"
#include "store/TransactionJournal.h"

using namespace web_test;
using namespace std::chrono_literals;

namespace {

// The two constants serve both as filters on the recorded requests and, in failWith and
// answersLost, as the key of the call to break, so they must match the operation names exactly.
const std::string kValidation = "ValidateGooglePlayPurchase";
const std::string kNotification = "ProcessStoreNotification";

// The purchase state the receipts sent for validation carried, in order.
std::vector<int> SentStates(RecordingTransport& transport)
{
    std::vector<int> states;
    for (const auto& sent : transport.requests(kValidation)) {
        const auto request = nlohmann::json::parse(sent);
        // The receipt travels as JSON text inside the JSON request, so purchaseState is reached by
        // a second parse. A receipt without the state throws here and fails the test.
        states.push_back(nlohmann::json::parse(request["ReceiptJson"].get<std::string>())["purchaseState"].get<int>());
    }
    return states;
}


} // namespace

TEST(StorePurchaseLifecycle, APendingPaymentIsRecordedGrantsNothingAndIsGrantedOnceWhenItClears)
{
    TempDirectory data;
    WebRig rig(data.path());
    ASSERT_TRUE(rig.SignIn());
    rig.policy().ThenPurchase(store::PurchaseOutcome::Pending());
    // An empty string means that no BuyItemComplete was raised: a pending payment is neither a
    // success nor a failure for the game.
    EXPECT_EQ(rig.Buy("COIN_PACK_S", "RM", 99), ""); // the game goes on; no outcome yet
    rig.Settle();
    EXPECT_EQ(rig.store().PendingPayments(), (std::vector<std::string>{"COIN_PACK_S"}));
    EXPECT_EQ(SentStates(rig.transport()), (std::vector<int>{2}));
    EXPECT_TRUE(rig.log.Contains("Pending payment recorded: COIN_PACK_S"));
    // Signing in again loads the wallet from the backend, so the unchanged 1000 coins speak for
    // the backend's record and not just for what the client still remembers.
    ASSERT_TRUE(rig.SignIn());
    EXPECT_EQ(rig.Balance("CN"), 1000);

    ASSERT_TRUE(rig.store().ResolvePending(store::PurchaseOutcome::Approve()));
    ASSERT_TRUE(rig.RunUntil([&] { return rig.events.Has("BuyItemComplete:true"); }));
    rig.Settle();
    // The same purchase is validated twice: first with state 2 while the payment is pending, then
    // with state 0 once it has cleared. Only the second one grants, taking the coins from 1000 to
    // 2000.
    EXPECT_EQ(SentStates(rig.transport()), (std::vector<int>{2, 0}));
    EXPECT_EQ(rig.Balance("CN"), 2000);
    EXPECT_TRUE(rig.store().PendingPayments().empty());
    EXPECT_EQ(Unfinished(data.path()), 0u);
    // With nothing left pending there is nothing to resolve, so a second approval returns false
    // and can't grant the pack again.
    EXPECT_FALSE(rig.store().ResolvePending(store::PurchaseOutcome::Approve()));
}

TEST(StorePurchaseLifecycle, APendingPaymentCancelledOrLeftForThreeDaysIsClosedWithNothingGranted)
{
    struct Case {
        std::string what;
        // The ASSERT macros inside these functions return from the lambda alone, not from the
        // test. When one fails, the loop below still goes on to wait for the reported event.
        std::function<void(WebRig&)> end;
        std::string reported;
    };
    const Case cases[] = {
        {"cancelled by the buyer", [](WebRig& rig) { ASSERT_TRUE(rig.store().ResolvePending(store::PurchaseOutcome::Cancel())); },
         "BuyItemComplete:false:COIN_PACK_S UserCancelled"},
        {"declined by the bank", [](WebRig& rig) { ASSERT_TRUE(rig.store().ResolvePending(store::PurchaseOutcome::Decline())); },
         "BuyItemComplete:false:COIN_PACK_S PaymentDeclined"},
        {"three days pending", [](WebRig& rig) { rig.store().AdvanceClock(store::SandboxStore::kAcknowledgeDeadline + 1min); },
         "BuyItemComplete:false:COIN_PACK_S UserCancelled"},
    };
    // Every case gets its own data directory and rig, so the notification count of one and the
    // balance of 1000 start fresh each time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory data;
        WebRig rig(data.path());
        ASSERT_TRUE(rig.SignIn());
        rig.policy().ThenPurchase(store::PurchaseOutcome::Pending());
        rig.Buy("COIN_PACK_S", "RM", 99);
        rig.Settle();
        // Two days on, it still waits.
        rig.store().AdvanceClock(48h);
        rig.Settle();
        // This must hold before the ending is applied; otherwise the event awaited below could not
        // be put down to that ending.
        ASSERT_EQ(rig.store().PendingPayments().size(), 1u);

        // For the three-day case the clock moves on by the whole deadline and a minute on top of
        // the 48 hours above, so the payment is past its deadline however the two spans compare.
        c.end(rig);
        ASSERT_TRUE(rig.RunUntil([&] { return rig.events.Has(c.reported); })) << ::testing::PrintToString(rig.events.events);
        rig.Settle();
        EXPECT_TRUE(rig.store().PendingPayments().empty());
        // All three endings reach the backend as a single store notification, including the one
        // that nobody asked for and that comes from the clock alone.
        ASSERT_EQ(rig.transport().requests(kNotification).size(), 1u);
        EXPECT_TRUE(rig.log.Contains("Store message ProcessStoreNotification taken"));
        ASSERT_TRUE(rig.SignIn());
        EXPECT_EQ(rig.Balance("CN"), 1000);
        EXPECT_EQ(rig.Owned("COIN_PACK_S"), 0);
    }
}

TEST(StorePurchaseLifecycle, AStoreRefundTakesBackWhatThePurchaseGrantedAndTheSweepChangesNothingMore)
{
    TempDirectory data;
    WebRig rig(data.path());
    ASSERT_TRUE(rig.SignIn());
    EXPECT_EQ(rig.Buy("BUNDLE_STARTER", "RM", 499), "BuyItemComplete:true");
    // A new player has 1000 coins and 500 gems; the bundle adds 5000 and 200, which makes 6000
    // coins and 700 gems.
    EXPECT_EQ(rig.Balance("CN"), 6000);
    // Some of the bundle's coins are spent before the refund comes.
    EXPECT_EQ(rig.Buy("VOLTARA", "CN", 1500), "BuyItemComplete:true");

    ASSERT_TRUE(rig.store().Refund());
    // The first refund used up the one real-money purchase. VOLTARA was paid for in coins, so the
    // store has no payment of its own to return for it.
    EXPECT_FALSE(rig.store().Refund()); // nothing else to refund
    rig.Settle();
    ASSERT_TRUE(rig.SignIn());
    // 4500 of the 5000 coins were left to take; 500 are owed, paid off by the next coins granted.
    EXPECT_EQ(rig.Balance("CN"), 0);
    // The bundle's 200 gems were unspent, so they are taken in full: 700 - 200 = 500. VOLTARA
    // stays owned although bundle coins paid for part of it.
    EXPECT_EQ(rig.Balance("GM"), 500);
    EXPECT_EQ(rig.Owned("BUNDLE_STARTER"), 0);
    EXPECT_EQ(rig.Owned("VOLTARA"), 1);

    // The sweep reports voided purchases a second time, after the refund's own notification was
    // handled. Taking the bundle back twice would change the debt that the next purchase settles.
    rig.store().SendVoidedPurchases();
    rig.Settle();
    EXPECT_EQ(rig.transport().requests("SweepVoidedPurchases").size(), 1u);
    EXPECT_TRUE(rig.log.Contains("Store message SweepVoidedPurchases taken"));

    EXPECT_EQ(rig.Buy("COIN_PACK_S", "RM", 99), "BuyItemComplete:true");
    // The pack grants 1000 coins, 500 of which pay the debt, leaving 500. A debt doubled by the
    // sweep would have left 0.
    EXPECT_EQ(rig.Balance("CN"), 500);
}

TEST(StorePurchaseLifecycle, APurchaseTheGameNeverFinishedIsRefundedAfterThreeDaysAndOneFinishedIsKept)
{
    TempDirectory data;
    WebRig rig(data.path());
    ASSERT_TRUE(rig.SignIn());
    EXPECT_EQ(rig.Buy("GEM_PACK_S", "RM", 199), "BuyItemComplete:true");
    // The backend never hears of the second one, so the game never finishes it.
    rig.transport().failWith = {{kValidation, RecordingTransport::kNoAnswer}};
    rig.web().AddPlayerInventory("COIN_PACK_S", "RM", 99);
    rig.Settle();
    ASSERT_EQ(Unfinished(data.path()), 1u);

    // The two clock steps stand on either side of the deadline: one hour short of it the purchase
    // is still open, and two hours later, one hour past it, the store has refunded it.
    rig.store().AdvanceClock(store::SandboxStore::kAcknowledgeDeadline - 1h);
    rig.Settle();
    EXPECT_EQ(Unfinished(data.path()), 1u);
    EXPECT_TRUE(rig.transport().requests(kNotification).empty());

    rig.store().AdvanceClock(2h);
    rig.Settle();
    EXPECT_EQ(Unfinished(data.path()), 0u);
    ASSERT_EQ(rig.transport().requests(kNotification).size(), 1u);
    // The notification is also JSON text within the request, hence the two nested parses before
    // its type can be read.
    EXPECT_EQ(nlohmann::json::parse(nlohmann::json::parse(rig.transport().requests(kNotification)[0])["Notification"].get<std::string>())["type"],
              "refunded");
    // Validation has to work again before this sign-in, so that a purchase offered once more would
    // really be granted and show in the coins.
    rig.transport().failWith.clear();
    ASSERT_TRUE(rig.SignIn());
    // The finished gem pack outlives the deadline: 500 + 100 = 600 gems. The two validations
    // counted below are its own and the unanswered one of the coin pack.
    EXPECT_EQ(rig.Balance("GM"), 600);
    EXPECT_EQ(rig.Balance("CN"), 1000);
    EXPECT_EQ(rig.transport().requests(kValidation).size(), 2u); // the refunded one is not offered again
}

TEST(StorePurchaseLifecycle, AGrantTheGameNeverHeardOfIsTakenBackWhenTheStoreRefundsItUnacknowledged)
{
    TempDirectory data;
    WebRig rig(data.path());
    ASSERT_TRUE(rig.SignIn());
    // The backend grants the pack, but its answer is lost: the game never finishes the purchase.
    rig.transport().answersLost = {kValidation};
    rig.web().AddPlayerInventory("COIN_PACK_M", "RM", 199);
    rig.Settle();
    rig.transport().WaitIdle();
    rig.transport().answersLost.clear();
    ASSERT_TRUE(rig.SignIn());
    // The pack's 2500 coins are in the wallet, 1000 + 2500 = 3500, while the journal still holds
    // the purchase as unfinished. That mismatch is what the refund has to undo.
    ASSERT_EQ(rig.Balance("CN"), 3500);
    ASSERT_EQ(Unfinished(data.path()), 1u);

    rig.store().AdvanceClock(store::SandboxStore::kAcknowledgeDeadline + 1min);
    rig.Settle();
    rig.transport().WaitIdle();
    // Waiting for the transport can let further answers arrive, so the frames run once more to
    // deal with them before the journal and the balance are checked.
    rig.Settle();
    EXPECT_EQ(Unfinished(data.path()), 0u);
    ASSERT_TRUE(rig.SignIn());
    EXPECT_EQ(rig.Balance("CN"), 1000);
    EXPECT_EQ(rig.Owned("COIN_PACK_M"), 0);
}
