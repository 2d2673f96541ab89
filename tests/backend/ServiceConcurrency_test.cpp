// Many threads buying on one account, through one service and through several services on the
// same database file: the wallet is never overspent, every success is paid for, and one store
// receipt is granted once however many times it is presented at once; and sign-ins of devices
// whose ids sit side by side that never make each other's transactions run again.
#include "backend/Service.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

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


// A sign-in must not read the device links inside its serializable transaction: that read locks
// the index page around the device's key, and then any transaction writing a neighbouring id
// (another client counting its ids up) conflicts with it and one of the two runs again.
TEST(SignInConflicts, ASignInLeavesNeighbouringDeviceIdsFreeOfConflicts)
{
    std::string error;
    const std::string url = testsupport::SharedPostgres::FreshDatabaseUrl(&error);
    ASSERT_FALSE(url.empty()) << error;
    auto service = Service::Create(SettingsFor(url), &error);
    ASSERT_NE(service, nullptr) << error;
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

} // namespace
} // namespace backend::testing
