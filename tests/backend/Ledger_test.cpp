// The wallet ledger: what each purchase writes, a purchase repeated with its idempotency key
// charged once, and books that add up for databases made before the ledger existed.
#include <gtest/gtest.h>

#include "Ledger.h"
#include "fixtures/ServiceFixture.h"
#include "storage/Migrations.h"

namespace backend::testing {
namespace {

using Json = nlohmann::ordered_json;

struct Row {
    std::string kind, code;
    std::int64_t amount = 0, after = 0;
    std::string reason, reference, key;
};

class LedgerTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        ticket_ = SignIn("ledger-phone");
    }

    std::vector<Row> Rows()
    {
        std::string error;
        auto conn = db::OpenConnection(*db::ParseDatabaseUrl(databaseUrl_, &error), 30000);
        auto q = conn->Prepare("SELECT kind, code, amount, balance_after, reason, reference, idempotency_key FROM ledger ORDER BY id");
        std::vector<Row> rows;
        while (q.Step())
            rows.push_back({q.Text(0), q.Text(1), q.Int(2), q.Int(3), q.Text(4), q.Text(5), q.IsNull(6) ? "" : q.Text(6)});
        return rows;
    }

    Reply Buy(const std::string& item, const std::string& currency, long price, const std::string& key = "")
    {
        Json request{{"ItemId", item}, {"VirtualCurrency", currency}, {"Price", price}};
        if (!key.empty()) request["IdempotencyKey"] = key;
        return Call(*service_, "PurchaseItem", request, ticket_);
    }

    std::string ticket_;
};

TEST_P(LedgerTest, SignUpAndABundlePurchaseWriteARowForEveryChange)
{
    ASSERT_TRUE(Buy("BUNDLE_HERO", "GM", 400).ok);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].reason, "sign_up");
    EXPECT_EQ(rows[0].code, "CN");
    EXPECT_EQ(rows[0].after, 1000);
    EXPECT_EQ(rows[1].code, "GM");
    EXPECT_EQ(rows[1].after, 500);
    // The price, then the bundle itself, then what it grants: all under the purchase's reason.
    EXPECT_EQ(rows[2].code, "GM");
    EXPECT_EQ(rows[2].amount, -400);
    EXPECT_EQ(rows[2].after, 100);
    EXPECT_EQ(rows[3].kind, "item");
    EXPECT_EQ(rows[3].code, "BUNDLE_HERO");
    EXPECT_EQ(rows[3].amount, 1);
    EXPECT_EQ(rows[3].reference.rfind("BUNDLE_HERO BUNDLE_HERO/", 0), 0u) << rows[3].reference;
    for (std::size_t i = 2; i < rows.size(); ++i) EXPECT_EQ(rows[i].reason, "virtual_purchase");
    EXPECT_EQ(rows[4].code, "CN");
    EXPECT_EQ(rows[4].amount, 8000);
    EXPECT_EQ(rows[4].after, 9000);
}

TEST_P(LedgerTest, APurchaseRepeatedWithItsKeyIsAnsweredOnceAndChargedOnce)
{
    const auto first = Buy("BUNDLE_HERO", "GM", 400, "attempt-1");
    ASSERT_TRUE(first.ok) << first.body.dump();
    const auto repeat = Buy("BUNDLE_HERO", "GM", 400, "attempt-1");
    ASSERT_TRUE(repeat.ok) << repeat.body.dump();
    EXPECT_EQ(repeat.body, first.body);
    EXPECT_EQ(Inventory(ticket_)["VirtualCurrency"]["GM"], 100);
    EXPECT_EQ(Inventory(ticket_)["Inventory"].size(), 1u);
    for (const auto& row : Rows()) {
        if (row.reason == "virtual_purchase") {
            EXPECT_EQ(row.key, "attempt-1");
        }
    }

    // Another key is another purchase (here refused: too few gems left), and another player's
    // key of the same text is theirs alone.
    EXPECT_EQ(Buy("BUNDLE_HERO", "GM", 400, "attempt-2").code(), "InsufficientFunds");
    const std::string other = SignIn("other-phone");
    const auto theirs = Call(*service_, "PurchaseItem",
                             {{"ItemId", "BUNDLE_HERO"}, {"VirtualCurrency", "GM"}, {"Price", 400}, {"IdempotencyKey", "attempt-1"}}, other);
    ASSERT_TRUE(theirs.ok);
    EXPECT_NE(theirs.body["Items"][0]["ItemInstanceId"], first.body["Items"][0]["ItemInstanceId"]);
    EXPECT_EQ(Buy("BUNDLE_HERO", "GM", 400, std::string(129, 'k')).code(), "InvalidRequest");
}

TEST_P(LedgerTest, AKeySentAgainWithAnotherPurchaseIsRefusedAndChargesNothing)
{
    const auto first = Buy("GROMMEK", "GM", 300, "attempt-1");
    ASSERT_TRUE(first.ok) << first.body.dump();
    const auto before = Inventory(ticket_);

    struct Case {
        const char* what;
        Json request;
    };
    const Case others[] = {
        {"another item", {{"ItemId", "BUNDLE_HERO"}, {"VirtualCurrency", "GM"}, {"Price", 400}}},
        {"another currency", {{"ItemId", "GROMMEK"}, {"VirtualCurrency", "CN"}, {"Price", 300}}},
        {"another price", {{"ItemId", "GROMMEK"}, {"VirtualCurrency", "GM"}, {"Price", 301}}},
        {"another catalog version", {{"ItemId", "GROMMEK"}, {"VirtualCurrency", "GM"}, {"Price", 300}, {"CatalogVersion", "Old"}}},
    };
    for (auto c : others) {
        c.request["IdempotencyKey"] = "attempt-1";
        const auto reply = Call(*service_, "PurchaseItem", c.request, ticket_);
        EXPECT_EQ(reply.code(), "IdempotencyKeyReused") << c.what << ": " << reply.body.dump();
    }
    EXPECT_EQ(Inventory(ticket_), before);

    // The same purchase written another way is a repeat, answered with the first result.
    const Response repeat = service_->Handle(
        "PurchaseItem", R"({ "IdempotencyKey": "attempt-1", "Price": 300, "CatalogVersion": "Items", "VirtualCurrency": "GM", "ItemId": "GROMMEK" })",
        ticket_);
    ASSERT_TRUE(repeat.ok()) << repeat.Body();
    EXPECT_EQ(Json::parse(repeat.resultJson()), first.body);

    // A key kept before digests were has none: it is answered with its result, as it was then.
    {
        std::string error;
        auto conn = db::OpenConnection(*db::ParseDatabaseUrl(databaseUrl_, &error), 30000);
        conn->Execute("UPDATE purchase_requests SET request_digest = NULL");
    }
    const auto old = Buy("BUNDLE_HERO", "GM", 400, "attempt-1");
    ASSERT_TRUE(old.ok) << old.body.dump();
    EXPECT_EQ(old.body, first.body);
    EXPECT_EQ(Inventory(ticket_), before);
}

TEST_P(LedgerTest, BalancesFromBeforeTheLedgerGetOpeningRows)
{
    // A database as it stood before the ledger: its first two steps, balances and items, no rows.
    ASSERT_FALSE(MoveToEmptyDatabase("before-the-ledger.sqlite3").empty());
    std::string error;
    auto conn = db::OpenConnection(*db::ParseDatabaseUrl(databaseUrl_, &error), 30000);
    db::ApplyMigrations(*conn, db::Migrations().subspan(0, 2));
    conn->Prepare("INSERT INTO accounts (entity_id, created_at) VALUES ('OLD', 1)").Run();
    conn->Prepare("INSERT INTO balances (account_id, currency, amount) SELECT id, 'GM', 777 FROM accounts").Run();
    conn->Prepare("INSERT INTO balances (account_id, currency, amount) SELECT id, 'CN', 0 FROM accounts").Run();
    conn->Prepare("INSERT INTO item_instances (instance_id, account_id, item_id, catalog_version, granted_at) "
                  "SELECT 'old-1', id, 'GROMMEK', 'Items', 5 FROM accounts")
        .Run();
    conn.reset();

    service_ = Start();
    ASSERT_NE(service_, nullptr);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) EXPECT_EQ(row.reason, "opening_balance");
    // TearDown checks that the books add up.
}

ZEPHON_ON_BOTH_STORAGE_ENGINES(LedgerTest);

// An item's row takes its count from the item's last row. Counting the instances instead read
// every one of them, and once an account held a few dozen, PostgreSQL's serializable transaction
// locked the whole instance table: every other player's grant then conflicted with it.
TEST(LedgerOnPostgresql, AGrantToAnAccountWithManyOfAnItemLocksNotTheWholeInstanceTable)
{
    std::string error;
    const std::string url = testsupport::SharedPostgres::FreshDatabaseUrl(&error);
    ASSERT_FALSE(url.empty()) << error;
    auto conn = db::OpenConnection(*db::ParseDatabaseUrl(url, &error), 30000);
    db::ApplyMigrations(*conn);
    conn->Execute("INSERT INTO accounts (id, entity_id, created_at) VALUES (1, 'MANY', 0), (2, 'OTHERS', 0)");
    const ledger::Entry entry{ledger::reason::kOperator, "test", {}, 1};
    auto grant = [&](int n) { ledger::AddItem(*conn, 1, "PEBBLE", "pebble-" + std::to_string(n), "Items", entry); };
    {
        // Granted over time between other players' grants, so each instance sits on a page of its own.
        db::Transaction tx(*conn, db::Transaction::Kind::Write);
        for (int n = 0; n < 40; ++n) {
            grant(n);
            conn->Prepare("INSERT INTO item_instances (instance_id, account_id, item_id, catalog_version, granted_at) "
                          "SELECT 'other-' || ? || '-' || i, 2, 'PEBBLE', 'Items', 0 FROM generate_series(1, 100) i")
                .Bind(1, std::int64_t{n})
                .Run();
        }
        tx.Commit();
    }
    db::Transaction tx(*conn, db::Transaction::Kind::Write);
    grant(40);
    auto locks = conn->Prepare("SELECT COUNT(*) FROM pg_locks WHERE pid = pg_backend_pid() AND mode = 'SIReadLock' "
                               "AND locktype = 'relation' AND relation = 'item_instances'::regclass");
    ASSERT_TRUE(locks.Step());
    EXPECT_EQ(locks.Int(0), 0);
    auto after = conn->Prepare("SELECT balance_after FROM ledger ORDER BY id DESC LIMIT 1");
    ASSERT_TRUE(after.Step());
    EXPECT_EQ(after.Int(0), 41);
}

} // namespace
} // namespace backend::testing
