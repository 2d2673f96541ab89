// Many threads buying on one account, through one service and through several services on the
// same database file: the wallet is never overspent, every success is paid for, and one store
// receipt is granted once however many times it is presented at once; purchases and rewarded
// match rounds of one account at once, which queue on the account's lock before anything else;
// and sign-ins of devices whose ids sit side by side that never make each other's transactions
// run again.
#include "backend/Service.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "Ledger.h"
#include "fixtures/ServiceFixture.h"

namespace backend::testing {
namespace {

TEST_P(ServiceTest, ConcurrentPurchasesOnOneAccountNeverOverspend)
{
    const std::string ticket = SignIn("busy-buyer");
    // Two services on one file stand for two server processes; each also serves several threads.
    auto second = Start();
    ASSERT_NE(second, nullptr);
    Service* services[] = {service_.get(), second.get()};

    constexpr int kThreads = 8;
    constexpr int kAttemptsEach = 10;
    std::atomic<int> bought{0};
    std::atomic<int> refused{0};
    std::atomic<int> unexpected{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            Service& service = *services[t % 2];
            for (int i = 0; i < kAttemptsEach; ++i) {
                // 500 gems buy exactly five of these at 100.
                auto reply = Call(service, "PurchaseItem",
                                  {{"ItemId", "COIN_PACK_GEMS"}, {"VirtualCurrency", "GM"}, {"Price", 100},
                                   {"CatalogVersion", "Items"}},
                                  ticket);
                if (reply.ok) ++bought;
                else if (reply.code() == "InsufficientFunds") ++refused;
                else ++unexpected;
            }
        });
    }
    for (auto& t : threads) t.join();

    EXPECT_EQ(bought.load(), 5);
    EXPECT_EQ(unexpected.load(), 0);
    EXPECT_EQ(bought + refused + unexpected, kThreads * kAttemptsEach);
    auto inventory = Inventory(ticket);
    EXPECT_EQ(inventory["VirtualCurrency"]["GM"], 0);
    EXPECT_EQ(inventory["VirtualCurrency"]["CN"], 1000 + 5 * 3000);
    EXPECT_EQ(inventory["Inventory"].size(), 5u);
}

// What the shared PostgreSQL server has logged so far (empty on SQLite).
std::string PostgresLog(StorageEngine engine)
{
    if (engine != StorageEngine::Postgresql) return {};
    std::string error;
    auto* server = testsupport::SharedPostgres::Server(&error);
    if (!server) return {};
    std::ifstream log(server->folder() / "server.log");
    return std::string(std::istreambuf_iterator<char>(log), {});
}

TEST_P(ServiceTest, OppositeCurrencyPurchasesOnOneAccountNeverDeadlock)
{
    // A gem pack bought with coins and a coin pack bought with gems change the same two balances
    // in opposite orders; both must queue on one lock instead of waiting on each other.
    const std::string ticket = SignIn("two-way-buyer");
    SetBalance("two-way-buyer", "CN", 100'000);
    SetBalance("two-way-buyer", "GM", 10'000);
    const std::size_t logBefore = PostgresLog(GetParam()).size();

    constexpr int kThreadsEachWay = 4;
    constexpr int kPurchasesEach = 5;
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2 * kThreadsEachWay; ++t) {
        threads.emplace_back([&, t] {
            const bool gemsForCoins = t % 2 == 0;
            const nlohmann::json request = gemsForCoins
                ? nlohmann::json{{"ItemId", "GEM_PACK_COINS"}, {"VirtualCurrency", "CN"}, {"Price", 2000}}
                : nlohmann::json{{"ItemId", "COIN_PACK_GEMS"}, {"VirtualCurrency", "GM"}, {"Price", 100}};
            for (int i = 0; i < kPurchasesEach; ++i)
                if (!Call(*service_, "PurchaseItem", request, ticket).ok) ++failed;
        });
    }
    for (auto& t : threads) t.join();

    EXPECT_EQ(failed.load(), 0);
    constexpr int kEachWay = kThreadsEachWay * kPurchasesEach;
    auto inventory = Inventory(ticket);
    EXPECT_EQ(inventory["VirtualCurrency"]["CN"], 100'000 - kEachWay * 2000 + kEachWay * 3000);
    EXPECT_EQ(inventory["VirtualCurrency"]["GM"], 10'000 - kEachWay * 100 + kEachWay * 50);
    const std::string log = PostgresLog(GetParam());
    EXPECT_EQ(log.find("deadlock detected", logBefore), std::string::npos) << log.substr(logBefore);
}

// Plays rewarded matches to their end with one move; what they paid in all, or -1 when a call
// failed (with the test failed too).
std::int64_t PlayMatches(Service& service, const std::string& ticket, int matches)
{
    std::int64_t rewards = 0;
    for (int m = 0; m < matches; ++m) {
        const Reply started = Call(service, "StartMatch", {{"CharacterId", "ZEPHONAR"}}, ticket);
        EXPECT_TRUE(started.ok) << started.body.dump();
        if (!started.ok) return -1;
        const std::string matchId = started.body["MatchId"];
        for (int round = 1;; ++round) {
            const Reply played = Call(service, "PlayRound", {{"MatchId", matchId}, {"Round", round}, {"Move", "MELEE"}}, ticket);
            EXPECT_TRUE(played.ok) << "round " << round << ": " << played.body.dump();
            if (!played.ok) return -1;
            if (played.body["MatchOver"] == true) {
                rewards += played.body["Reward"]["Amount"].get<std::int64_t>();
                break;
            }
        }
    }
    return rewards;
}

TEST_P(ServiceTest, PurchasesAndMatchRoundsOnOneAccountAtOnceAllSucceed)
{
    // A player buying in the shop while a match of theirs is decided elsewhere (another device,
    // or the last round's answer on its way): the purchases take coins from the balance that the
    // match's reward pays into, and neither may deadlock, give up or lose a coin.
    const std::string ticket = SignIn("buyer-and-fighter");
    ASSERT_TRUE(Call(*service_, "PurchaseItem", {{"ItemId", "ZEPHONAR"}, {"VirtualCurrency", "CN"}, {"Price", 0}}, ticket).ok);
    SetBalance("buyer-and-fighter", "CN", 100'000);
    const std::size_t logBefore = PostgresLog(GetParam()).size();

    constexpr int kBuyers = 3;
    constexpr int kPurchasesEach = 6;
    constexpr int kMatchesEach = 3;
    std::atomic<int> refused{0};
    std::atomic<std::int64_t> rewards{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kBuyers; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kPurchasesEach; ++i) {
                const Reply bought = Call(*service_, "PurchaseItem",
                                          {{"ItemId", "GEM_PACK_COINS"}, {"VirtualCurrency", "CN"}, {"Price", 2000}}, ticket);
                if (!bought.ok) {
                    ADD_FAILURE() << bought.body.dump();
                    ++refused;
                }
            }
        });
    // An account has one open match at a time (a new StartMatch abandons it), so its matches are
    // played one after another on one thread while the others buy.
    threads.emplace_back([&] {
        const std::int64_t paid = PlayMatches(*service_, ticket, kMatchesEach);
        if (paid < 0) ++refused;
        else rewards += paid;
    });
    for (auto& t : threads) t.join();

    EXPECT_EQ(refused.load(), 0);
    constexpr int kBought = kBuyers * kPurchasesEach;
    auto inventory = Inventory(ticket);
    EXPECT_EQ(inventory["VirtualCurrency"]["CN"], 100'000 - kBought * 2000 + rewards.load());
    EXPECT_EQ(inventory["VirtualCurrency"]["GM"], 500 + kBought * 50);
    const std::string log = PostgresLog(GetParam());
    EXPECT_EQ(log.find("deadlock detected", logBefore), std::string::npos) << log.substr(logBefore);
}

TEST_P(ServiceTest, ConcurrentFirstSignInsOfOneDeviceMakeOneAccount)
{
    constexpr int kThreads = 6;
    std::vector<std::string> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            auto reply = Call(*service_, "LoginWithAndroidDeviceID", {{"AndroidDeviceId", "racing-phone"}, {"CreateAccount", true}});
            if (reply.ok) ids[t] = reply.body["EntityToken"]["Entity"]["Id"];
        });
    }
    for (auto& t : threads) t.join();
    for (const auto& id : ids) EXPECT_EQ(id, ids[0]);
    EXPECT_FALSE(ids[0].empty());
}

TEST_P(ServiceTest, ConcurrentValidationsOfOneReceiptGrantItOnce)
{
    // A client retrying a validation whose answer was slow races its own first attempt.
    const std::string ticket = SignIn("retrying-buyer");
    auto second = Start();
    ASSERT_NE(second, nullptr);
    Service* services[] = {service_.get(), second.get()};
    const nlohmann::json data = {{"orderId", "GPA.RACE"}, {"packageName", "com.zephonarena.game"},
                                 {"productId", "COIN_PACK_S"}, {"purchaseTime", NowMs()},
                                 {"obfuscatedAccountId", ObfuscatedAccountIdOf(EntityOf(ticket))},
                                 {"purchaseState", 0}, {"purchaseToken", "token-race"}};
    const std::string receipt = data.dump();
    const nlohmann::json request = {{"CurrencyCode", "USD"}, {"PurchasePrice", 99}, {"ReceiptJson", receipt},
                                    {"Signature", SignWithSandboxKey(receipt)}};

    constexpr int kThreads = 8;
    std::atomic<int> accepted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            if (Call(*services[t % 2], "ValidateGooglePlayPurchase", request, ticket).ok) ++accepted;
        });
    for (auto& t : threads) t.join();

    // Every attempt is told it succeeded; the pack and its coins arrive once.
    EXPECT_EQ(accepted.load(), kThreads);
    auto inventory = Inventory(ticket);
    EXPECT_EQ(inventory["VirtualCurrency"]["CN"], 2000);
    EXPECT_EQ(inventory["Inventory"].size(), 1u);
}


// A service on a new database of the shared PostgreSQL server, whose URL goes to `url`; null,
// with the test failed, when there is none.
std::unique_ptr<Service> ServiceOnAFreshPostgresDatabase(std::string& url)
{
    std::string error;
    url = testsupport::SharedPostgres::FreshDatabaseUrl(&error);
    EXPECT_FALSE(url.empty()) << error;
    if (url.empty()) return nullptr;
    auto service = Service::Create(SettingsFor(url), &error);
    EXPECT_NE(service, nullptr) << error;
    return service;
}

// A sign-in must not read the device links inside its serializable transaction: that read locks
// the index page around the device's key, and then any transaction writing a neighbouring id
// (another client counting its ids up) conflicts with it and one of the two runs again.
TEST(SignInConflicts, ASignInLeavesNeighbouringDeviceIdsFreeOfConflicts)
{
    std::string url;
    auto service = ServiceOnAFreshPostgresDatabase(url);
    ASSERT_NE(service, nullptr);
    std::string error;
    ASSERT_TRUE(Call(*service, "LoginWithAndroidDeviceID", {{"AndroidDeviceId", "seq-0001"}, {"CreateAccount", true}}).ok);

    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "an existing device" : "a new device");
        const std::string neighbour = existing ? "seq-0004" : "seq-0002";
        // Another writer, serializable too, that looked at the devices and links one of its own.
        auto other = db::OpenConnection(*db::ParseDatabaseUrl(url, &error), 30000);
        db::Transaction tx(*other, db::Transaction::Kind::Write);
        {
            auto q = other->Prepare("SELECT account_id FROM device_logins WHERE title_id = '' AND kind = 'android' AND device_id = ?");
            q.Bind(1, neighbour);
            EXPECT_FALSE(q.Step());
        }
        other->Prepare("INSERT INTO device_logins (title_id, kind, device_id, account_id) "
                       "SELECT '', 'android', ?, account_id FROM device_logins WHERE device_id = 'seq-0001'")
            .Bind(1, neighbour)
            .Run();

        const Reply signIn = Call(*service, "LoginWithAndroidDeviceID", {{"AndroidDeviceId", existing ? "seq-0001" : "seq-0003"},
                                                                         {"CreateAccount", true}});
        ASSERT_TRUE(signIn.ok) << signIn.body.dump();
        // The sign-in read nothing the other wrote, so both stand.
        EXPECT_NO_THROW(tx.Commit());
    }
}

// A round's first wait is for the account's lock, the one every money change of the account
// takes first: held elsewhere, the round waits for it holding nothing of the match, the rounds
// or the money, so no order in which rows are met can make it and a purchase wait on each other.
TEST(MatchLockOrder, ARoundWaitsForTheAccountsLockBeforeItTouchesAnythingElse)
{
    std::string url;
    auto service = ServiceOnAFreshPostgresDatabase(url);
    ASSERT_NE(service, nullptr);
    std::string error;
    const Reply signIn = Call(*service, "LoginWithAndroidDeviceID", {{"AndroidDeviceId", "locked-fighter"}, {"CreateAccount", true}});
    ASSERT_TRUE(signIn.ok) << signIn.body.dump();
    const std::string ticket = signIn.body["SessionTicket"];
    ASSERT_TRUE(Call(*service, "PurchaseItem", {{"ItemId", "ZEPHONAR"}, {"VirtualCurrency", "CN"}, {"Price", 0}}, ticket).ok);
    const Reply started = Call(*service, "StartMatch", {{"CharacterId", "ZEPHONAR"}}, ticket);
    ASSERT_TRUE(started.ok) << started.body.dump();
    const std::string matchId = started.body["MatchId"];

    const auto target = db::ParseDatabaseUrl(url, &error);
    ASSERT_TRUE(target) << error;
    auto watcher = db::OpenConnection(*target, 30000);
    std::int64_t account = 0;
    {
        auto q = watcher->Prepare("SELECT account_id FROM device_logins WHERE device_id = 'locked-fighter'");
        ASSERT_TRUE(q.Step());
        account = q.Int(0);
    }
    auto holder = db::OpenConnection(*target, 30000);
    auto held = std::make_unique<db::Transaction>(*holder, db::Transaction::Kind::Write);
    ledger::LockAccount(*holder, account);

    Reply played;
    std::atomic<bool> answered{false};
    std::thread round([&] {
        played = Call(*service, "PlayRound", {{"MatchId", matchId}, {"Round", 1}, {"Move", "MELEE"}}, ticket);
        answered = true;
    });
    // The round's connection, once it waits on a lock (a round that answers first never did).
    std::int64_t waiting = 0;
    for (int attempt = 0; attempt < 3000 && waiting == 0 && !answered; ++attempt) {
        auto q = watcher->Prepare("SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND wait_event_type = 'Lock'");
        if (q.Step()) waiting = q.Int(0);
        else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> touched;
    if (waiting != 0) {
        auto q = watcher->Prepare("SELECT DISTINCT c.relname FROM pg_locks l JOIN pg_class c ON c.oid = l.relation "
                                  "WHERE l.pid = ? AND c.relname IN ('matches', 'match_rounds', 'balances', 'debts', 'ledger')");
        q.Bind(1, waiting);
        while (q.Step()) touched.push_back(q.Text(0));
    }
    held->Commit();
    held.reset();
    round.join();

    EXPECT_NE(waiting, 0) << "the round did not wait for the account's lock";
    EXPECT_TRUE(touched.empty()) << "the round held locks on " << ::testing::PrintToString(touched)
                                 << " while it waited for the account's";
    EXPECT_TRUE(played.ok) << played.body.dump();
    EXPECT_EQ(played.body["Round"], 1);
}

} // namespace
} // namespace backend::testing
