// Refunds and voided purchases as the stores report them: signed notifications handled once, the
// voided-purchases sweep, and the refund policy for each kind of product (take back what was
// granted, down to zero, the rest owed; items revoked; debts paid off first by later grants).
#include "backend/Service.h"

#include <fstream>
#include <map>
#include <set>

#include "fixtures/ServiceFixture.h"

namespace backend::testing {
namespace {

using Json = nlohmann::ordered_json;
using Amounts = std::map<std::string, std::int64_t>;

// Drives the purchase, notification and sweep calls of the service and checks what they leave
// behind in two ways: balances and items through the client's own inventory call, purchase states
// and debts by reading the database directly. The helpers act for whichever account `ticket_`
// holds, so assigning a new ticket moves them all to another player. Receipts and notices built
// here share the token form "token-" plus the order id, which lets a notice match its purchase by
// id or by token.
class RefundTest : public ServiceTest {
protected:
    // The base set-up comes first because signing in needs the running service; the buyer then
    // holds the starting 1000 coins and 500 gems.
    void SetUp() override
    {
        ServiceTest::SetUp();
        ticket_ = SignIn("buyer");
    }
    // The shipped title with a character sold for real money, as a title may sell one.
    void Configure(ServiceSettings& settings) override
    {
        std::ifstream in(ContentPath("title/catalog.json"));
        Json title = Json::parse(in);
        // The shipped items stay in place and one more is appended, priced in RM alone, so the
        // character case can go through the same store path as the packs.
        title["items"].push_back({{"ItemId", "NOVAREX"}, {"DisplayName", "Novarex"}, {"Tags", {"CHARACTER"}},
                                  {"VirtualCurrencyPrices", {{"RM", 299}}}});
        const auto file = dir_ / "title-with-store-character.json";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed to the settings.
        std::ofstream(file) << title.dump();
        settings.titleFile = file;
    }

    // Takes the first listed price of the product, for example 299 for NOVAREX, and gives 0 for an
    // unknown product or one without prices.
    std::int64_t PriceOf(const std::string& productId)
    {
        const CatalogItem* item = service_->title().FindItem(productId);
        return item && !item->prices.empty() ? item->prices.front().second : 0;
    }
    // The validation of a paid Google Play purchase of the buyer's.
    Json StoreRequest(const std::string& orderId, const std::string& productId)
    {
        Json data{{"orderId", orderId},       {"packageName", "com.zephonarena.game"}, {"productId", productId},
                  {"purchaseTime", NowMs()}, {"purchaseState", 0},                    {"purchaseToken", "token-" + orderId},
                  {"obfuscatedAccountId", ObfuscatedAccountIdOf(EntityOf(ticket_))}};
        // The receipt is turned into text once, and that same string is both signed and sent.
        // Serializing it a second time for either use would risk a signature over different bytes.
        const std::string text = data.dump();
        return {{"CurrencyCode", "USD"}, {"PurchasePrice", PriceOf(productId)}, {"ReceiptJson", text},
                {"Signature", SignWithSandboxKey(text)}};
    }
    // A failed ASSERT leaves this helper alone, not the test that called it, so the later checks
    // of the test still run.
    void BuyInStore(const std::string& orderId, const std::string& productId)
    {
        const Reply reply = Call(*service_, "ValidateGooglePlayPurchase", StoreRequest(orderId, productId), ticket_);
        ASSERT_TRUE(reply.ok) << reply.body.dump();
    }
    // A coin pack's receipt of the buyer's in a Google Play purchase state, under this order id and token.
    Reply SendCoinPack(const std::string& orderId, int state, const std::string& token)
    {
        // Unlike StoreRequest, the token is passed in separately from the order id, so two
        // receipts can share one token under different ids, as a pending payment and its clearing
        // do.
        const std::string text = Json{{"orderId", orderId},      {"packageName", "com.zephonarena.game"},
                                      {"productId", "COIN_PACK_S"}, {"purchaseTime", NowMs()},
                                      {"purchaseState", state},  {"purchaseToken", token},
                                      {"obfuscatedAccountId", ObfuscatedAccountIdOf(EntityOf(ticket_))}}
                                     .dump();
        return Call(*service_, "ValidateGooglePlayPurchase",
                    {{"CurrencyCode", "USD"}, {"PurchasePrice", 99}, {"ReceiptJson", text}, {"Signature", SignWithSandboxKey(text)}},
                    ticket_);
    }
    void BuyWithCurrency(const std::string& itemId, const std::string& code, int price)
    {
        const Reply reply = Call(*service_, "PurchaseItem", {{"ItemId", itemId}, {"VirtualCurrency", code}, {"Price", price}}, ticket_);
        ASSERT_TRUE(reply.ok) << reply.body.dump();
    }
    // An empty `signature` means "sign the text properly", so this helper cannot send a
    // notification without one; the test for that case makes its own call. No ticket is passed,
    // since a notification does not come from a signed-in player.
    Reply Notify(const Json& notification, const std::string& signature = {})
    {
        const std::string text = notification.dump();
        return Call(*service_, "ProcessStoreNotification",
                    {{"Store", "google_play"}, {"Notification", text}, {"Signature", signature.empty() ? SignWithSandboxKey(text) : signature}});
    }
    // Builds the plain refund notice that other tests bend to their needs: they overwrite `type`
    // or `packageName`, or erase the token. Notify signs afterwards, so the changed text still
    // carries a matching signature.
    static Json Refunded(const std::string& notificationId, const std::string& orderId)
    {
        return {{"notificationId", notificationId}, {"packageName", "com.zephonarena.game"}, {"type", "refunded"},
                {"transactionId", orderId},          {"purchaseToken", "token-" + orderId}};
    }
    Amounts Balances()
    {
        Amounts out;
        // The inventory is kept in a named variable because the loop walks a part of it; looping
        // over a part of the returned temporary would leave the loop with a dangling reference.
        const Json inventory = Inventory(ticket_);
        for (const auto& [code, amount] : inventory["VirtualCurrency"].items()) out[code] = amount.get<std::int64_t>();
        return out;
    }
    std::multiset<std::string> Items()
    {
        std::multiset<std::string> out;
        const Json inventory = Inventory(ticket_);
        for (const auto& item : inventory["Inventory"]) out.insert(item["ItemId"].get<std::string>());
        return out;
    }
    // What the buyer owes, by currency, straight from the records.
    Amounts Debts()
    {
        std::string error;
        const auto target = db::ParseDatabaseUrl(databaseUrl_, &error);
        EXPECT_TRUE(target) << error;
        auto conn = db::OpenConnection(*target, 30000);
        Amounts out;
        // There is no account filter, so debts of other accounts show up too, and the map holds
        // one amount per currency. Callers that use several accounts must subtract what was owed
        // before, and keep to one open debt per currency.
        auto q = conn->Prepare("SELECT currency, amount FROM debts WHERE amount > 0");
        while (q.Step()) out[q.Text(0)] = q.Int(1);
        return out;
    }
    // Gives an empty string when no purchase is stored under this id. A payment that cleared under
    // a new order id is still stored under the id of its first, pending receipt.
    std::string StateOf(const std::string& orderId)
    {
        std::string error;
        const auto target = db::ParseDatabaseUrl(databaseUrl_, &error);
        EXPECT_TRUE(target) << error;
        auto conn = db::OpenConnection(*target, 30000);
        auto q = conn->Prepare("SELECT state FROM store_purchases WHERE transaction_id = ?");
        q.Bind(1, orderId);
        return q.Step() ? q.Text(0) : std::string();
    }

    std::string ticket_;
};

// Each case gets a fresh account, buys a product, spends some currency, refunds, and may then buy
// again. Coins worked through for the spent coin pack: 1000 + 1000 - 1500 leaves 500, the refund
// wants 1000, so the balance stops at 0 and 500 is owed. The later COIN_PACK_M pays that 500 first
// and leaves 2000.
TEST_P(RefundTest, ARefundTakesBackWhatEachKindOfProductGrantedAndLaterGrantsPayTheDebtFirst)
{
    struct Spend {
        std::string itemId, code;
        int price;
    };
    struct Case {
        std::string kind, product;
        std::vector<Spend> spent; // bought with the purchase's currency before the refund
        Amounts afterRefund, owed;
        std::multiset<std::string> itemsAfterRefund;
        // When empty, the case ends after the refund and the two fields below are not looked at.
        // In the gem case GEM_PACK_S is too small for the debt: its 100 gems all go towards the
        // 250 owed, leaving 150 owed and a balance of 0.
        std::string laterGrant; // a store purchase after the refund
        Amounts afterLaterGrant, owedAfterLaterGrant;
    };
    // Every account starts with 1000 coins and 500 gems.
    const Case cases[] = {
        {"coin pack kept", "COIN_PACK_S", {}, {{"CN", 1000}, {"GM", 500}}, {}, {}, "", {}, {}},
        {"coin pack spent", "COIN_PACK_S", {{"VOLTARA", "CN", 1500}}, {{"CN", 0}, {"GM", 500}}, {{"CN", 500}}, {"VOLTARA"},
         "COIN_PACK_M", {{"CN", 2000}, {"GM", 500}}, {}},
        {"gem pack spent", "GEM_PACK_M", {{"GROMMEK", "GM", 300}, {"AURELIX", "GM", 450}}, {{"CN", 1000}, {"GM", 0}},
         {{"GM", 250}}, {"GROMMEK", "AURELIX"}, "GEM_PACK_S", {{"CN", 1000}, {"GM", 0}}, {{"GM", 150}}},
        {"bundle partly spent", "BUNDLE_STARTER", {{"VOLTARA", "CN", 1500}, {"AURELIX", "GM", 450}}, {{"CN", 0}, {"GM", 50}},
         {{"CN", 500}}, {"VOLTARA", "AURELIX"}, "", {}, {}},
        {"character", "NOVAREX", {}, {{"CN", 1000}, {"GM", 500}}, {}, {}, "", {}, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ticket_ = SignIn("buyer-" + std::to_string(++n));
        // Debts of earlier cases belong to other accounts.
        const Amounts owedBefore = Debts();
        const std::string order = "GPA.R" + std::to_string(n);
        BuyInStore(order, c.product);
        // Even a currency pack shows up as an item once bought. The expected items after the
        // refund leave the product out, so the comparison below also proves that this entry was
        // taken away.
        ASSERT_EQ(Items().count(c.product), 1u);
        for (const Spend& s : c.spent) BuyWithCurrency(s.itemId, s.code, s.price);

        const Reply refunded = Notify(Refunded("refund-" + order, order));
        ASSERT_TRUE(refunded.ok) << refunded.body.dump();
        EXPECT_EQ(refunded.body["Purchase"]["State"], "refunded");
        EXPECT_EQ(StateOf(order), "refunded");
        EXPECT_EQ(Balances(), c.afterRefund);
        EXPECT_EQ(Items(), c.itemsAfterRefund);
        Amounts owed = Debts();
        // Leaves the debt this case added. In the bundle case the table holds 500 CN and 150 GM,
        // the gems still owed by the gem case's account; subtracting the earlier 150 GM leaves 500
        // CN and a zero entry.
        for (const auto& [code, amount] : owedBefore) owed[code] -= amount;
        // Zero entries have to go because map equality compares keys as well, and a currency with
        // 0 owed would differ from an absent one.
        std::erase_if(owed, [](const auto& entry) { return entry.second == 0; });
        EXPECT_EQ(owed, c.owed);

        if (c.laterGrant.empty()) continue;
        BuyInStore(order + "-LATER", c.laterGrant);
        EXPECT_EQ(Balances(), c.afterLaterGrant);
        owed = Debts();
        // `owedBefore` is still the snapshot from before this case's purchase, so a debt fully
        // paid by the later grant comes out as an empty map.
        for (const auto& [code, amount] : owedBefore) owed[code] -= amount;
        std::erase_if(owed, [](const auto& entry) { return entry.second == 0; });
        EXPECT_EQ(owed, c.owedAfterLaterGrant);
    }
}

// Two separate guards are tested: a repeated notification id is recognised by itself, and a new id
// for the same refund is stopped by the state of the purchase. Without the second, "n-2" would
// take another 1000 coins.
TEST_P(RefundTest, ANotificationIsHandledOnceAndAPurchaseIsRefundedOnce)
{
    BuyInStore("GPA.N1", "COIN_PACK_S");
    ASSERT_TRUE(Notify(Refunded("n-1", "GPA.N1")).ok);
    const Amounts once = Balances();
    EXPECT_EQ(once.at("CN"), 1000);

    const Reply again = Notify(Refunded("n-1", "GPA.N1"));
    ASSERT_TRUE(again.ok) << again.body.dump();
    // A repeat is answered as a success with a flag, not as an error.
    EXPECT_TRUE(again.body["AlreadyProcessed"].get<bool>());
    // Another notification of the same refund finds the purchase closed.
    const Reply other = Notify(Refunded("n-2", "GPA.N1"));
    ASSERT_TRUE(other.ok) << other.body.dump();
    EXPECT_TRUE(other.body["Purchase"]["AlreadyClosed"].get<bool>());
    EXPECT_EQ(Balances(), once);

    // A refunded purchase's receipt offered again grants nothing.
    const Reply replay = Call(*service_, "ValidateGooglePlayPurchase", StoreRequest("GPA.N1", "COIN_PACK_S"), ticket_);
    EXPECT_EQ(replay.code(), "InvalidReceipt");
    EXPECT_EQ(Balances(), once);
}

TEST_P(RefundTest, NotificationsNotSignedByTheStoreOrNotForThisGameChangeNothing)
{
    BuyInStore("GPA.S1", "COIN_PACK_S");
    const Amounts before = Balances();
    // These two notices are correctly signed, so their refusal has to come from the package name
    // or the type and not from the signature.
    Json forOtherApp = Refunded("s-2", "GPA.S1");
    forOtherApp["packageName"] = "com.other.game";
    Json unknownType = Refunded("s-3", "GPA.S1");
    unknownType["type"] = "upgraded";
    struct Case {
        std::string what;
        Reply reply;
    };
    // The calls are made while this array is being built, in the order written. The loop below
    // just inspects the stored replies, and the balance check after it covers all of them
    // together.
    const Case cases[] = {
        {"signed by someone else", Notify(Refunded("s-1", "GPA.S1"), SignWithSandboxKey("something else"))},
        {"for another app", Notify(forOtherApp)},
        {"of an unknown type", Notify(unknownType)},
        {"from no known store",
         Call(*service_, "ProcessStoreNotification",
              {{"Store", "elsewhere"}, {"Notification", Refunded("s-4", "GPA.S1").dump()}, {"Signature", SignWithSandboxKey("x")}})},
        {"without a signature", Call(*service_, "ProcessStoreNotification", {{"Store", "google_play"}, {"Notification", "{}"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.reply.ok);
        EXPECT_FALSE(c.reply.message().empty());
    }
    EXPECT_EQ(Balances(), before);
    // "consumed" is the state of a coin pack that was paid and granted, so the purchase is still
    // open to a genuine refund.
    EXPECT_EQ(StateOf("GPA.S1"), "consumed");
    // A refused notification is not remembered as handled.
    EXPECT_TRUE(Notify(Refunded("s-1", "GPA.S1")).ok);
    EXPECT_EQ(StateOf("GPA.S1"), "refunded");
}

TEST_P(RefundTest, ACancelledPendingPaymentIsClosedAndItsLateReceiptGrantsNothing)
{
    // Purchase state 2 is a payment still pending, and 0 is one that has been paid.
    Json pending{{"orderId", "GPA.C1"},       {"packageName", "com.zephonarena.game"}, {"productId", "COIN_PACK_S"},
                 {"purchaseTime", NowMs()},  {"purchaseState", 2},                    {"purchaseToken", "token-GPA.C1"},
                 {"obfuscatedAccountId", ObfuscatedAccountIdOf(EntityOf(ticket_))}};
    auto send = [&](const Json& data) {
        const std::string text = data.dump();
        return Call(*service_, "ValidateGooglePlayPurchase",
                    {{"CurrencyCode", "USD"}, {"PurchasePrice", 99}, {"ReceiptJson", text}, {"Signature", SignWithSandboxKey(text)}},
                    ticket_);
    };
    ASSERT_TRUE(send(pending).ok);
    EXPECT_EQ(StateOf("GPA.C1"), "pending");
    Json cancelled = Refunded("c-1", "GPA.C1");
    cancelled["type"] = "cancelled";
    ASSERT_TRUE(Notify(cancelled).ok);
    EXPECT_EQ(StateOf("GPA.C1"), "cancelled");
    // Same order id and token as the pending receipt, with just the state changed, so the refusal
    // is due to the cancellation.
    Json paid = pending;
    paid["purchaseState"] = 0;
    EXPECT_EQ(send(paid).code(), "InvalidReceipt");
    EXPECT_EQ(Balances().at("CN"), 1000);

    // A cancellation never closes a purchase that was paid.
    BuyInStore("GPA.C2", "COIN_PACK_S");
    Json late = Refunded("c-2", "GPA.C2");
    late["type"] = "cancelled";
    // The notice is accepted without an error but changes nothing: the purchase stays "consumed"
    // and the buyer keeps 1000 + 1000 coins.
    ASSERT_TRUE(Notify(late).ok);
    EXPECT_EQ(StateOf("GPA.C2"), "consumed");
    EXPECT_EQ(Balances().at("CN"), 2000);
}

TEST_P(RefundTest, APurchaseIsFoundByTheOrderIdItsPendingPaymentClearedUnder)
{
    // A pending payment's receipt names one order id; the store clears the same token under a new one.
    auto send = [&](const std::string& orderId, int state) { return SendCoinPack(orderId, state, "token-cleared-later"); };
    auto refundNamingOnly = [&](const std::string& notificationId, const std::string& orderId) {
        Json notice = Refunded(notificationId, orderId);
        // The token has to go: Refunded would derive one from the order id, which is not the token
        // these receipts carry, and the lookup must work by the clearing order id alone.
        notice.erase("purchaseToken");
        return Notify(notice);
    };

    ASSERT_TRUE(send("GPA.PENDING-1", 2).ok);
    ASSERT_TRUE(send("GPA.CLEARED-1", 0).ok);
    EXPECT_EQ(Balances().at("CN"), 2000);
    const Reply refund = refundNamingOnly("later-1", "GPA.CLEARED-1");
    ASSERT_TRUE(refund.ok) << refund.body.dump();
    // A successful reply is not enough, because a notice for an order the backend does not know is
    // accepted as well, as the tests with early refunds rely on.
    EXPECT_FALSE(refund.body["Purchase"].is_null()) << "the refund did not find the purchase";
    EXPECT_EQ(StateOf("GPA.PENDING-1"), "refunded");
    EXPECT_EQ(Balances().at("CN"), 1000);
    // Offered again under either id, it grants nothing.
    EXPECT_FALSE(send("GPA.CLEARED-1", 0).ok);
    EXPECT_FALSE(send("GPA.PENDING-1", 0).ok);
    EXPECT_EQ(Balances().at("CN"), 1000);
}

// The refund arrives between the pending receipt and the paid one, naming an id the backend has
// not met. It must be remembered until the paid receipt links that id to the pending purchase
// through their shared token.
TEST_P(RefundTest, ARefundOfTheClearingOrderIdBeforeItsReceiptClosesThePendingPayment)
{
    auto send = [&](const std::string& orderId, int state) { return SendCoinPack(orderId, state, "token-refunded-early"); };
    ASSERT_TRUE(send("GPA.PENDING-2", 2).ok);
    Json notice = Refunded("early-2", "GPA.CLEARED-2");
    notice.erase("purchaseToken");
    ASSERT_TRUE(Notify(notice).ok);
    EXPECT_EQ(send("GPA.CLEARED-2", 0).code(), "InvalidReceipt");
    // Checked after the paid receipt, which is what ties the two ids together. The state is
    // "cancelled" and not "refunded" because no coins had been granted.
    EXPECT_EQ(StateOf("GPA.PENDING-2"), "cancelled");
    EXPECT_EQ(Balances().at("CN"), 1000);
}

// The list mixes a purchase already refunded by notification, one still open, and one the backend
// has no record of, which must not make the sweep fail. Sending the same request twice shows that
// a second sweep takes nothing more.
TEST_P(RefundTest, TheSweepVoidsEachListedPurchaseOnce)
{
    BuyInStore("GPA.V1", "COIN_PACK_S");
    BuyInStore("GPA.V2", "GEM_PACK_S");
    ASSERT_TRUE(Notify(Refunded("v-0", "GPA.V1")).ok);
    const Json list{{"packageName", "com.zephonarena.game"},
                    {"voidedPurchases",
                     {{{"transactionId", "GPA.V1"}, {"purchaseToken", "token-GPA.V1"}},
                      {{"transactionId", "GPA.V2"}, {"purchaseToken", "token-GPA.V2"}},
                      {{"transactionId", "GPA.NEVER-SEEN"}}}}};
    const std::string text = list.dump();
    const Json request{{"Store", "google_play"}, {"VoidedPurchases", text}, {"Signature", SignWithSandboxKey(text)}};
    for (int sweep = 0; sweep < 2; ++sweep) {
        const Reply reply = Call(*service_, "SweepVoidedPurchases", request);
        ASSERT_TRUE(reply.ok) << reply.body.dump();
        EXPECT_EQ(Balances(), (Amounts{{"CN", 1000}, {"GM", 500}}));
    }
    // The earlier refund keeps its own state; the sweep marks just the purchase it closed itself
    // as "voided".
    EXPECT_EQ(StateOf("GPA.V1"), "refunded");
    EXPECT_EQ(StateOf("GPA.V2"), "voided");
    Json tampered = request;
    tampered["Signature"] = SignWithSandboxKey("another list");
    EXPECT_EQ(Call(*service_, "SweepVoidedPurchases", tampered).code(), "InvalidReceipt");
}

// Closes three unknown orders by three routes, a refund, a cancellation and a sweep, before their
// receipts arrive. Each must leave a record, or the late and correctly signed receipt would grant
// the coins.
TEST_P(RefundTest, AReceiptTheStoreClosedBeforeItReachedTheBackendGrantsNothingLater)
{
    ASSERT_TRUE(Notify(Refunded("u-1", "GPA.U1")).ok);
    Json cancelled = Refunded("u-2", "GPA.U2");
    cancelled["type"] = "cancelled";
    ASSERT_TRUE(Notify(cancelled).ok);
    const std::string text = Json{{"packageName", "com.zephonarena.game"},
                                  {"voidedPurchases", {{{"transactionId", "GPA.U3"}, {"purchaseToken", "token-GPA.U3"}}}}}
                                 .dump();
    ASSERT_TRUE(Call(*service_, "SweepVoidedPurchases", {{"Store", "google_play"}, {"VoidedPurchases", text}, {"Signature", SignWithSandboxKey(text)}}).ok);
    for (const std::string order : {"GPA.U1", "GPA.U2", "GPA.U3"}) {
        SCOPED_TRACE(order);
        const Reply late = Call(*service_, "ValidateGooglePlayPurchase", StoreRequest(order, "COIN_PACK_S"), ticket_);
        EXPECT_EQ(late.code(), "InvalidReceipt");
        EXPECT_FALSE(late.message().empty());
    }
    // Known by its token under another order id, too.
    Json sameToken = Json::parse(StoreRequest("GPA.U9", "COIN_PACK_S")["ReceiptJson"].get<std::string>());
    // Order id GPA.U9 is new, but the token belongs to an order the sweep closed. The text is
    // signed after this change, so the refusal comes from the token and not from a bad signature.
    sameToken["purchaseToken"] = "token-GPA.U3";
    const std::string data = sameToken.dump();
    EXPECT_EQ(Call(*service_, "ValidateGooglePlayPurchase",
                   {{"CurrencyCode", "USD"}, {"PurchasePrice", 99}, {"ReceiptJson", data}, {"Signature", SignWithSandboxKey(data)}}, ticket_)
                  .code(),
              "InvalidReceipt");
    EXPECT_EQ(Balances(), (Amounts{{"CN", 1000}, {"GM", 500}}));
}

// Tests written with TEST_P do not run until their suite is instantiated, so removing this line
// would drop them all.
ZEPHON_ON_BOTH_STORAGE_ENGINES(RefundTest);

} // namespace
} // namespace backend::testing
