// An auditor's check of the money: seeded random operations over several players (virtual
// purchases, receipts of both stores, pending payments that clear under a new order id, refunds
// and voids before and after their receipts, naming any id the store gave, sweeps, operator
// grants, take-backs and refunds, deletions, device moves and restarts), with every property
// below checked against the API and the database after each step. The suite runs a short run;
// ZEPHON_MONEY_OPERATIONS and ZEPHON_MONEY_SEED set a longer one (see the README).
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "backend/console/OperatorConsole.h"
#include "fixtures/ServiceFixture.h"

namespace backend::testing {
namespace {

using Json = nlohmann::json;

// Operations for each engine's run when ZEPHON_MONEY_OPERATIONS is unset or empty.
constexpr int kShortRunOperations = 250;
// Players alive at any one time. A deletion puts a new player in the old one's place, so the
// number stays the same through a run.
constexpr int kPlayers = 4;

// An unset and an empty variable both give the fallback. Without the check of the first character,
// atoll would read an empty one as 0.
std::int64_t Setting(const char* name, std::int64_t fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::atoll(text) : fallback;
}

// A player as the test knows them. A move to a new phone changes the device and ticket but keeps
// the entity; a deletion replaces all three.
struct Player {
    std::string device;
    std::string ticket;
    std::string entity;
};

// A store purchase as the test's store made it: every id it was given, and whether it cleared.
struct StorePurchaseMade {
    std::string store; // "google_play" or "app_store"
    // Grows when a pending payment gets a new order id. The last one is used when the receipt is
    // presented again, while refunds and sweeps may name any of them.
    std::vector<std::string> orderIds;
    // Stays the same when the order id changes, so it ties the ids of one Google purchase
    // together. It is empty for the App Store and for a purchase first heard of through a refund.
    std::string token;
    std::string productId;
    // The buyer, written into each receipt in the form its store uses. It still names that account
    // after the account is deleted.
    std::string entity;
    // Whether the payment was still open when last presented. Once false it never becomes true
    // again.
    bool pending = false;
};

class MoneyPropertiesTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the console would be opened on a service that may not exist.
        if (HasFatalFailure()) return;
        OpenConsole();
        std::string error;
        const auto target = db::ParseDatabaseUrl(databaseUrl_, &error);
        ASSERT_TRUE(target) << error;
        // A connection of the test's own, so the properties are judged by what the database holds
        // and not by what the service says.
        inspect_ = db::OpenConnection(*target, 30000);
    }
    void TearDown() override
    {
        // The console was created on the service, so it goes before the base class takes the
        // service down.
        inspect_.reset();
        console_.reset();
        ServiceTest::TearDown();
    }

    // Runs at the start and again after each restart, because a console belongs to the service it
    // was created on. The operator is added anew each time and must be accepted.
    void OpenConsole()
    {
        console_ = console::OperatorConsole::Create(*service_, {});
        std::string error;
        ASSERT_TRUE(console_->AddOperator("auditor", console::Role::Support, "a long auditor password", &error)) << error;
        const std::string body = Json{{"name", "auditor"}, {"password", "a long auditor password"}}.dump();
        // Signing in is the one request sent with neither session nor csrf value. The reply gives
        // the session in newSession and the csrf value in its body, and Console() sends both from
        // then on.
        const auto signedIn = console_->Handle(FromPage({"POST", "session", "", body, "", ""}));
        ASSERT_EQ(signedIn.status, 200) << signedIn.body;
        session_ = signedIn.newSession.value_or("");
        csrf_ = Json::parse(signedIn.body)["csrf"].get<std::string>();
    }

    console::ConsoleResponse Console(const std::string& path, const Json& body)
    {
        const std::string text = body.dump();
        return console_->Handle(FromPage({"POST", path, "", text, session_, csrf_}));
    }
    // A call as the console's own page sends it.
    static console::ConsoleRequest FromPage(console::ConsoleRequest request)
    {
        // The origin and the host name the same place, in keeping with the same-origin claim.
        request.fetchSite = "same-origin";
        request.origin = "https://console.example";
        request.host = "console.example";
        request.contentType = "application/json";
        request.clientAddress = "192.0.2.1";
        return request;
    }

    Player NewPlayer()
    {
        Player p;
        // The counter is never set back and is shared with device moves, so the name is always new
        // and the sign-in makes a new account instead of finding an old one.
        p.device = "auditor-device-" + std::to_string(devices_++);
        p.ticket = SignIn(p.device);
        p.entity = EntityOf(p.ticket);
        return p;
    }

    // Gives 0 when no account has this entity, which property 6 takes as the sign that a deletion
    // went through.
    std::int64_t AccountRow(const std::string& entity)
    {
        auto q = inspect_->Prepare("SELECT id FROM accounts WHERE entity_id = ?");
        q.Bind(1, entity);
        return q.Step() ? q.Int(0) : 0;
    }

    // Every answer is one the game knows how to show: a success or a refusal of the rules, never
    // a failure of the service.
    void Answered(const Reply& reply, const std::string& what)
    {
        ++checks_;
        const std::string code = reply.code();
        // A refusal such as InsufficientFunds passes: random operations are bound to meet some.
        // Whether the refusal left the money right is for CheckProperties to judge.
        EXPECT_TRUE(code != "InternalError" && code != "ServiceUnavailable") << what << ": " << reply.body.dump();
    }
    void Answered(const console::ConsoleResponse& response, const std::string& what)
    {
        ++checks_;
        // The console says 200 for done and 409 for refused by a rule. Any other status fails, a
        // rejected session or csrf value among them.
        EXPECT_TRUE(response.status == 200 || response.status == 409) << what << ": " << response.status << " " << response.body;
    }

    // Returns the receipt as text, not as JSON, because the signature covers its exact characters:
    // the caller must sign and send this same string. A purchaseState of 2 means pending and 0
    // means paid.
    std::string GoogleReceipt(const StorePurchaseMade& p, const std::string& orderId, bool pending)
    {
        return Json{{"orderId", orderId},
                    {"packageName", "com.zephonarena.game"},
                    {"productId", p.productId},
                    {"purchaseTime", NowMs()},
                    {"purchaseState", pending ? 2 : 0},
                    {"purchaseToken", p.token},
                    {"obfuscatedAccountId", ObfuscatedAccountIdOf(p.entity)}}
            .dump();
    }
    Reply Present(const StorePurchaseMade& p, const std::string& orderId, bool pending, const std::string& ticket)
    {
        // Read from the catalog at each call, so it stays right after a restart replaces the
        // title. The product must be in the catalog and have a price.
        const std::int64_t price = service_->title().FindItem(p.productId)->prices.front().second;
        if (p.store == "google_play") {
            const std::string text = GoogleReceipt(p, orderId, pending);
            return Call(*service_, "ValidateGooglePlayPurchase",
                        {{"CurrencyCode", "USD"}, {"PurchasePrice", price}, {"ReceiptJson", text}, {"Signature", SignWithSandboxKey(text)}},
                        ticket);
        }
        // The App Store receipt is wrapped twice: this text is signed, then text and signature go
        // together into a JSON object that is sent as Base64. It has no pending state, so that
        // argument has no effect here.
        const std::string text = Json{{"transaction_id", orderId},        {"product_id", p.productId},
                                      {"bundle_id", "com.zephonarena.game"}, {"purchase_date_ms", NowMs()},
                                      {"quantity", 1},                       {"app_account_token", AppAccountTokenOf(p.entity)}}
                                     .dump();
        return Call(*service_, "ValidateIOSReceipt",
                    {{"ReceiptData", Base64(Json{{"receipt", text}, {"signature", SignWithSandboxKey(text)}}.dump())},
                     {"CurrencyCode", "USD"},
                     {"PurchasePrice", price}},
                    ticket);
    }
    // Sent without a ticket, since a store and not a player is speaking. The signature covers the
    // same text that is sent.
    Reply Notify(const std::string& store, const Json& body)
    {
        const std::string text = body.dump();
        return Call(*service_, "ProcessStoreNotification", {{"Store", store}, {"Notification", text}, {"Signature", SignWithSandboxKey(text)}});
    }

    // The state of the purchase any of these ids names, straight from the records; empty when none.
    std::string StateOf(const StorePurchaseMade& p)
    {
        // The records may keep the purchase under any one of its ids, so they are tried in turn
        // and the first match answers.
        for (const auto& id : p.orderIds) {
            auto q = inspect_->Prepare("SELECT state FROM store_purchases WHERE store = ? AND transaction_id = ?");
            q.Bind(1, p.store).Bind(2, id);
            if (q.Step()) return q.Text(0);
        }
        return {};
    }

    // The properties that hold after every step.
    void CheckProperties(const std::vector<Player>& players, const std::vector<std::string>& deletedEntities,
                         const std::string& step)
    {
        // Adds the step's number and name to each failure below, including those reported inside
        // ExpectLedgerAddsUp.
        SCOPED_TRACE(step);
        // 1. Every balance, item count and debt is the sum of its ledger rows.
        ExpectLedgerAddsUp(databaseUrl_);
        ++checks_;
        // 2. What the API shows a player is what the database holds.
        for (const Player& p : players) {
            // Asks for every living player, not just the one who acted, so a change written to the
            // wrong account shows at once. Since restarts are steps too, it also requires a ticket
            // to outlive the service that gave it.
            const Reply inventory = Call(*service_, "GetUserInventory", Json::object(), p.ticket);
            ASSERT_TRUE(inventory.ok) << inventory.body.dump();
            const std::int64_t row = AccountRow(p.entity);
            auto q = inspect_->Prepare("SELECT currency, amount FROM balances WHERE account_id = ?");
            q.Bind(1, row);
            std::map<std::string, std::int64_t> held;
            while (q.Step()) held[q.Text(0)] = q.Int(1);
            // A currency without a row reads as 0 from the map, so a zero shown by the API agrees
            // with a balance that was never written.
            for (const auto& [code, amount] : inventory.body["VirtualCurrency"].items())
                EXPECT_EQ(amount.get<std::int64_t>(), held[code]) << p.entity << " " << code;
            auto items = inspect_->Prepare("SELECT COUNT(*) FROM item_instances WHERE account_id = ?");
            items.Bind(1, row);
            ASSERT_TRUE(items.Step());
            EXPECT_EQ(static_cast<std::int64_t>(inventory.body["Inventory"].size()), items.Int(0)) << p.entity;
            ++checks_;
        }
        // 3. A store purchase is granted at most its quantity, and only once it was paid.
        {
            auto q = inspect_->Prepare(
                "SELECT p.id, p.state, p.quantity, (SELECT COUNT(*) FROM ledger l WHERE l.store_purchase_id = p.id "
                "AND l.reason = 'store_purchase' AND l.kind = 'item' AND l.amount > 0) FROM store_purchases p");
            while (q.Step()) {
                const std::string state = q.Text(1);
                const bool paid = state == "consumed" || state == "refunded" || state == "voided";
                // Stricter than a ceiling: a paid purchase must have exactly as many item grants
                // as its quantity, and one in any other state none. A refunded purchase still
                // shows its grant, because taking it back is written under another reason and not
                // by removing the row.
                EXPECT_EQ(q.Int(3), paid ? q.Int(2) : 0) << "store purchase " << q.Int(0) << " in state " << state;
            }
            ++checks_;
        }
        // 4. What a refunded or voided purchase granted is all undone: each currency taken back or owed.
        {
            // Adds up three sums for each purchase and currency: granted, taken back and owed. If
            // 8000 coins were granted and 3000 could be taken back, a debt of 5000 must make up
            // the rest. Grouping by code stops a surplus in one currency from hiding a shortfall
            // in another. Item rows are left out by the WHERE clause.
            auto q = inspect_->Prepare(
                "SELECT p.id, l.code, "
                "SUM(CASE WHEN l.reason = 'store_purchase' AND l.amount > 0 THEN l.amount ELSE 0 END), "
                "SUM(CASE WHEN l.reason = 'refund' AND l.kind = 'currency' THEN -l.amount ELSE 0 END), "
                "SUM(CASE WHEN l.reason = 'refund' AND l.kind = 'debt' THEN l.amount ELSE 0 END) "
                "FROM store_purchases p JOIN ledger l ON l.store_purchase_id = p.id "
                "WHERE p.state IN ('refunded', 'voided') AND l.kind IN ('currency', 'debt') GROUP BY p.id, l.code");
            while (q.Step())
                EXPECT_EQ(q.Int(3) + q.Int(4), q.Int(2)) << "store purchase " << q.Int(0) << " took back too little " << q.Text(1);
            ++checks_;
        }
        // 5. A debt is owed only while the balance of its currency is zero: every grant pays it first.
        {
            // The outer join keeps a debtor who has no balance row and counts that balance as 0. A
            // debt paid down to 0 is passed over.
            auto q = inspect_->Prepare("SELECT d.account_id, d.currency, d.amount, COALESCE(b.amount, 0) FROM debts d "
                                       "LEFT JOIN balances b ON b.account_id = d.account_id AND b.currency = d.currency "
                                       "WHERE d.amount > 0");
            while (q.Step())
                EXPECT_EQ(q.Int(3), 0) << "account " << q.Int(0) << " owes " << q.Int(2) << " " << q.Text(1) << " but holds "
                                       << q.Int(3);
            ++checks_;
        }
        // 6. A deleted account leaves no device, wrong-code count or audit row that names it.
        for (const std::string& entity : deletedEntities) {
            // Entities stay on the list to the end of the run, so a later step that writes a
            // deleted player's name back is caught too.
            auto audit = inspect_->Prepare("SELECT COUNT(*) FROM audit_log WHERE player = ?");
            audit.Bind(1, entity);
            ASSERT_TRUE(audit.Step());
            EXPECT_EQ(audit.Int(0), 0) << "the audit log still names the deleted account " << entity;
            EXPECT_EQ(AccountRow(entity), 0);
            ++checks_;
        }
        // These counts are keyed by the account's row id, not its entity: account 7 has the bucket
        // "recovery:account:7". That is why the ids are collected apart from the entities.
        for (const std::int64_t account : deletedAccounts_) {
            auto q = inspect_->Prepare("SELECT COUNT(*) FROM rate_limits WHERE bucket = ?");
            q.Bind(1, "recovery:account:" + std::to_string(account));
            ASSERT_TRUE(q.Step());
            EXPECT_EQ(q.Int(0), 0) << "a wrong-code count still names the deleted account " << account;
            ++checks_;
        }
    }

    std::unique_ptr<console::OperatorConsole> console_;
    std::string session_;
    std::string csrf_;
    // Connected to the database and not to the service, so it stays open while the service
    // restarts.
    std::unique_ptr<db::Connection> inspect_;
    // Row ids noted just before each deletion, since they can't be looked up by entity afterwards.
    std::set<std::int64_t> deletedAccounts_;
    int devices_ = 0;
    // Counts groups of checks, not single expectations: a player's whole inventory adds one. The
    // total is printed at the end.
    std::int64_t checks_ = 0;
};

TEST_P(MoneyPropertiesTest, TheMoneyHoldsInEveryOrderOfEvents)
{
    const std::int64_t operations = Setting("ZEPHON_MONEY_OPERATIONS", kShortRunOperations);
    // The seed fixes the choice of operations, so a failing run can be repeated with the seed
    // shown in its trace. Receipt times still come from the clock.
    const auto seed = static_cast<std::uint32_t>(Setting("ZEPHON_MONEY_SEED", 20270104));
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The standard fixes this generator's sequence, and the helpers below use plain remainders. A
    // library distribution could turn the same seed into other choices on another platform.
    std::mt19937 random(seed);
    // Needs n above zero, since a remainder by zero is undefined. Branches that pick from a list
    // which may be empty test for that first.
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };

    std::vector<Player> players;
    for (int i = 0; i < kPlayers; ++i) players.push_back(NewPlayer());
    std::vector<std::string> deletedEntities;
    std::vector<StorePurchaseMade> made;
    // Copied: a restart replaces the service and its title.
    struct Priced {
        std::string itemId;
        std::string code;
        std::int64_t price = 0;
    };
    std::vector<Priced> virtualItems;
    std::vector<std::string> storeItems;
    for (const auto& item : service_->title().items) {
        if (item.prices.empty()) continue;
        // Only an item's first price counts. RM marks it as sold through the stores, CS keeps it
        // out of both lists, and any other code makes it a virtual purchase in that currency.
        if (item.prices.front().first == "RM") storeItems.push_back(item.itemId);
        else if (item.prices.front().first != "CS")
            virtualItems.push_back({item.itemId, item.prices.front().first, static_cast<std::int64_t>(item.prices.front().second)});
    }
    int orders = 0;
    auto newOrderId = [&](const std::string& store) {
        // One counter serves both stores, so no order id comes up twice. If the first order is
        // Google's it ends in 10001, and an App Store order after it is 3000000002.
        ++orders;
        return store == "google_play" ? "GPA.4000-0000-0000-" + std::to_string(10000 + orders) : std::to_string(3000000000 + orders);
    };
    std::map<std::string, int> done;

    // Stops after the first step that fails, so the trace names the step that broke a property and
    // not a later one that met the damage.
    for (std::int64_t op = 0; op < operations && !HasFailure(); ++op) {
        // A reference, so a deletion or a device move below changes the player in the list itself.
        Player& player = players[pick(players.size())];
        // One roll from 0 to 99 chooses the operation: below 25 buys, below 45 makes a store
        // purchase, and so on. While no purchase has been made, rolls 45 to 54 fall through to the
        // refund branch and 70 to 73 to the operator grant.
        const int roll = static_cast<int>(pick(100));
        std::string step;
        if (roll < 25) {
            const Priced& item = virtualItems[pick(virtualItems.size())];
            step = "buy " + item.itemId;
            Answered(Call(*service_, "PurchaseItem", {{"ItemId", item.itemId}, {"VirtualCurrency", item.code}, {"Price", item.price}},
                          player.ticket),
                     step);
        } else if (roll < 45) {
            StorePurchaseMade p;
            p.store = chance(70) ? "google_play" : "app_store";
            p.orderIds = {newOrderId(p.store)};
            // Must follow newOrderId, which has just raised the counter: order 10007 gets token 7.
            p.token = p.store == "google_play" ? "auditor-token-" + std::to_string(orders) : std::string();
            p.productId = storeItems[pick(storeItems.size())];
            p.entity = player.entity;
            p.pending = p.store == "google_play" && chance(30);
            step = "store purchase " + p.orderIds[0] + (p.pending ? " (pending)" : "");
            Answered(Present(p, p.orderIds[0], p.pending, player.ticket), step);
            // Kept whatever the answer was, so later steps can also present or refund a purchase
            // that was refused.
            made.push_back(std::move(p));
        } else if (roll < 55 && !made.empty()) {
            // A receipt presented again; a pending payment clears, often under a new order id.
            StorePurchaseMade& p = made[pick(made.size())];
            // The buyer may have been deleted since. The receipt then comes from another player
            // and names an account that is not theirs, and the service must still give a proper
            // answer.
            const auto owner = std::find_if(players.begin(), players.end(), [&](const Player& x) { return x.entity == p.entity; });
            const std::string& ticket = owner != players.end() ? owner->ticket : player.ticket;
            if (p.pending && chance(60)) p.orderIds.push_back(newOrderId(p.store));
            // A pending payment clears four times in five, and one already paid stays paid. The
            // new id above is drawn first, so a payment can change its id and still be pending.
            p.pending = p.pending && chance(20);
            step = "present again " + p.orderIds.back();
            Answered(Present(p, p.orderIds.back(), p.pending, ticket), step);
        } else if (roll < 70) {
            // The store refunds or cancels: a purchase under any id it gave, or one never presented here.
            const bool unseen = made.empty() || chance(15);
            StorePurchaseMade p;
            if (unseen) {
                p.store = chance(50) ? "google_play" : "app_store";
                p.orderIds = {newOrderId(p.store)};
                p.productId = "COIN_PACK_S";
                p.entity = player.entity;
            } else {
                // A copy, so a cancellation does not mark the purchase in the list. Its receipt
                // can be presented again later, pending or paid, as a late one would be.
                p = made[pick(made.size())];
            }
            const std::string named = p.orderIds[pick(p.orderIds.size())];
            const bool cancel = p.pending && chance(50);
            // The step number makes each notificationId new, so no notice here can pass for one
            // sent before.
            Json notice{{"notificationId", "n-" + std::to_string(op)}, {"packageName", "com.zephonarena.game"},
                        {"type", cancel ? "cancelled" : "refunded"}, {"transactionId", named}};
            // Half the notices for a purchase with a token leave it out, so the purchase must also
            // be found by its order id alone.
            if (!p.token.empty() && chance(50)) notice["purchaseToken"] = p.token;
            step = std::string(cancel ? "cancel " : "refund ") + named;
            const std::string before = StateOf(p);
            Answered(Notify(p.store, notice), step);
            // Kept so that a later step can present the receipt of a purchase whose refund came
            // first.
            if (unseen) made.push_back(p);
            // 7. A refund naming any id the store gave a purchase finds it and closes it.
            if (!unseen && !cancel && !before.empty()) {
                const std::string after = StateOf(p);
                // A purchase already voided by a sweep may stay voided. Any other state must have
                // ended as refunded or cancelled.
                EXPECT_TRUE(after == "refunded" || after == "cancelled" || (before == after && (after == "voided")))
                    << step << ": " << before << " -> " << after;
                ++checks_;
            }
        } else if (roll < 74 && !made.empty()) {
            std::vector<StorePurchaseMade> listed;
            // Draws one to three purchases and may draw the same one twice, so a single sweep can
            // name a purchase more than once, even under two of its ids.
            for (int i = 0, n = 1 + static_cast<int>(pick(3)); i < n; ++i) listed.push_back(made[pick(made.size())]);
            const std::string store = listed.front().store;
            Json entries = Json::array();
            // A sweep speaks for one store, so purchases of the other are dropped. The first one
            // drawn sets the store, so at least one entry remains.
            for (const auto& p : listed)
                if (p.store == store) entries.push_back({{"transactionId", p.orderIds[pick(p.orderIds.size())]}});
            const std::string text = Json{{"packageName", "com.zephonarena.game"}, {"voidedPurchases", entries}}.dump();
            step = "sweep " + entries.dump();
            Answered(Call(*service_, "SweepVoidedPurchases",
                          {{"Store", store}, {"VoidedPurchases", text}, {"Signature", SignWithSandboxKey(text)}}),
                     step);
        } else if (roll < 86) {
            const std::string code = chance(50) ? "CN" : "GM";
            // Seven times in ten a grant of 1 to 3000, otherwise a take-back of 1 to 500. Grants
            // also reach players in debt, which puts property 5 to the test.
            const std::int64_t amount = chance(70) ? 1 + static_cast<std::int64_t>(pick(3000)) : -1 - static_cast<std::int64_t>(pick(500));
            step = "operator grant " + std::to_string(amount) + " " + code;
            Answered(Console("players/" + player.entity + "/grant",
                             {{"kind", "currency"}, {"code", code}, {"amount", amount}, {"reason", "audit"}}),
                     step);
        } else if (roll < 91) {
            auto q = inspect_->Prepare("SELECT p.id FROM store_purchases p JOIN accounts a ON a.id = p.account_id "
                                       "WHERE a.entity_id = ? AND p.state = 'consumed' ORDER BY p.id");
            q.Bind(1, player.entity);
            std::vector<std::int64_t> ids;
            while (q.Step()) ids.push_back(q.Int(0));
            // Nothing was done, so the step is neither tallied nor checked, though it still uses
            // up one of the operations.
            if (ids.empty()) continue;
            step = "operator refund " + std::to_string(ids.front());
            Answered(Console("players/" + player.entity + "/refund", {{"purchaseId", ids[pick(ids.size())]}, {"reason", "audit"}}), step);
        } else if (roll < 94) {
            // A wrong recovery code or two, then deletion, and the phone signs up afresh.
            Answered(Call(*service_, "RecoverAccount",
                          {{"RecoveryCode", "0000-0000-0000-0000-0000-0000"}, {"AndroidDeviceId", player.device}}, player.ticket),
                     "wrong code");
            // Must be read before the deletion, because AccountRow gives 0 afterwards. The wrong
            // code above comes first so that there can be a count for the deletion to clear.
            const std::int64_t account = AccountRow(player.entity);
            step = "delete " + player.entity;
            Answered(Call(*service_, "DeleteAccount", Json::object(), player.ticket), step);
            deletedEntities.push_back(player.entity);
            deletedAccounts_.insert(account);
            player = NewPlayer();
        } else if (roll < 97) {
            // The player moves to a new phone with a recovery code.
            const Reply code = Call(*service_, "CreateRecoveryCode", Json::object(), player.ticket);
            Answered(code, "recovery code");
            const std::string device = "auditor-device-" + std::to_string(devices_++);
            // If no code was given, an empty one is sent, which has to be answered with a refusal
            // and not a failure.
            const Reply moved = Call(*service_, "RecoverAccount",
                                     {{"RecoveryCode", code.body.value("RecoveryCode", "")}, {"AndroidDeviceId", device}}, player.ticket);
            step = "move to " + device;
            Answered(moved, step);
            // After a refused move the player keeps the old device and ticket, which must go on
            // working for the checks that follow.
            if (moved.ok) {
                player.device = device;
                player.ticket = moved.body["SessionTicket"].get<std::string>();
            }
        } else {
            step = "restart";
            // The console goes before the service it was created on, and the old service is gone
            // before Start makes a new one, so the two never have the database open together.
            console_.reset();
            service_.reset();
            service_ = Start();
            ASSERT_NE(service_, nullptr);
            OpenConsole();
        }
        // Tallies by the first word, so an operator's grants and refunds both count as "operator".
        // "restart" has no space, and substr then takes the whole word.
        ++done[step.substr(0, step.find(' '))];
        CheckProperties(players, deletedEntities, "after step " + std::to_string(op) + ": " + step);
    }
    std::string tally;
    for (const auto& [kind, count] : done) tally += " " + kind + "=" + std::to_string(count);
    std::cout << "[ money    ] " << operations << " operations (" << tally.substr(1) << "), " << checks_
              << " property checks held, seed " << seed << '\n';
}

ZEPHON_ON_BOTH_STORAGE_ENGINES(MoneyPropertiesTest);

} // namespace
} // namespace backend::testing
