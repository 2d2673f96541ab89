// Several zephon-backend processes on one PostgreSQL database, the way they are deployed: one
// account's purchases through all of them at once, the database going away and coming back,
// and a failover from a primary to its synchronous standby in the middle of a stream of
// purchases.
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "BackendProcess.h"
#include "PostgresServer.h"
#include "ServerRig.h"
#include "SharedPostgres.h"

namespace server::testing {
namespace {

using testsupport::BackendProcess;
using testsupport::PostgresServer;
using testsupport::SharedPostgres;
using Clock = std::chrono::steady_clock;

// One exchange on a fresh connection; status 0 when the server could not be reached.
HttpReply Exchange(std::uint16_t port, http::request<http::string_body> request)
{
    // The try covers the exchange as well as the connecting, so a connection cut halfway also
    // gives the empty reply. That reply does not prove that the server did nothing. An exception
    // must not escape, because some callers run on a plain std::thread, where it would end the
    // whole test program.
    try {
        return RawClient(port).Exchange(std::move(request));
    } catch (const std::exception&) {
        return HttpReply{};
    }
}

// A pack that can be bought again and again: 100 gems for 3000 coins.
const char* kCoinsForGems = R"({"ItemId":"COIN_PACK_GEMS","VirtualCurrency":"GM","Price":100,"CatalogVersion":"Items"})";

// Server processes in a temporary folder that holds their logs.
class Cluster {
public:
    Cluster() = default;
    // The servers stop before their folder goes.
    ~Cluster() { servers.clear(); }

    // Starts the servers one after another on the same database, each with its own log name. At
    // the first failure it returns false and leaves the earlier ones running until the destructor
    // stops them. The extra flags come after the common ones.
    bool Start(int count, const std::string& databaseUrl, std::string* error, std::vector<std::string> extra = {})
    {
        for (int i = 0; i < count; ++i) {
            std::vector<std::string> flags{"--content-dir", ZEPHON_CONTENT_DIR, "--database", databaseUrl,
                                           "--title-ids", kTitleId, "--pool-size", "4", "--worker-threads", "4",
                                           "--io-threads", "1", "--busy-timeout-ms", "2000"};
            flags.insert(flags.end(), extra.begin(), extra.end());
            auto server = BackendProcess::Start(ZEPHON_BACKEND_PROGRAM, flags, folder_.path(), "server" + std::to_string(i), error);
            if (!server) return false;
            servers.push_back(std::move(server));
        }
        return true;
    }
    // The index wraps around, so callers can pass a thread or attempt number: with three servers,
    // 7 reaches server 1. At least one server must have started, since the remainder by zero is
    // undefined.
    std::uint16_t port(std::size_t i) const { return servers[i % servers.size()]->port(); }
    const std::filesystem::path& folder() const { return folder_.path(); }

    // A failed sign-in is recorded as a test failure and gives an empty ticket, which callers
    // assert on. Success also fills the entities map, which has no lock, so sign-ins must not run
    // on several threads at once.
    std::string SignIn(std::size_t server, const std::string& device)
    {
        const auto reply = Exchange(port(server), Post("LoginWithAndroidDeviceID",
                                                       nlohmann::json{{"AndroidDeviceId", device}, {"CreateAccount", true}}.dump()));
        EXPECT_EQ(reply.status, 200u) << reply.body;
        // EXPECT_EQ does not leave the function, so this return keeps the fields below from being
        // read out of an error reply.
        if (reply.status != 200) return {};
        const auto body = reply.Json();
        entities[body.value("SessionTicket", std::string())] = body["EntityToken"]["Entity"].value("Id", std::string());
        return body.value("SessionTicket", std::string());
    }
    // The entity id behind each ticket a SignIn returned.
    std::map<std::string, std::string> entities;
    // The tests often ask a different server from the one that made the change, which shows that
    // the state lives in the shared database and not in one process.
    nlohmann::json Inventory(std::size_t server, const std::string& ticket)
    {
        const auto reply = Exchange(port(server), Post("GetUserInventory", "{}", ticket));
        EXPECT_EQ(reply.status, 200u) << reply.body;
        return reply.Json();
    }

    // Members are destroyed in reverse order, so without the explicit clear in the destructor
    // folder_ would go first, with the servers still running in it.
    std::vector<std::unique_ptr<BackendProcess>> servers;

private:
    testsupport::TempDirectory folder_{"zephon-cluster"};
};

// 48 attempts from 12 threads race for one balance across three processes. A lock inside one
// process cannot keep such a balance right, so the test shows whether the database transactions
// do.
TEST(ServerCluster, ThreeServersGrantOneAccountsPurchasesExactlyAsItsBalanceAllows)
{
    std::string error;
    const std::string url = SharedPostgres::FreshDatabaseUrl(&error);
    ASSERT_FALSE(url.empty()) << error;
    Cluster cluster;
    ASSERT_TRUE(cluster.Start(3, url, &error)) << error;
    const std::string ticket = cluster.SignIn(0, "shared-buyer");
    ASSERT_FALSE(ticket.empty());

    // 500 gems buy exactly five packs at 100, whichever servers the attempts reach.
    constexpr int kThreads = 12;
    constexpr int kAttemptsEach = 4;
    std::atomic<int> bought{0}, refused{0}, unexpected{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kAttemptsEach; ++i) {
                // Thread t stays with server t modulo 3, so each server gets four threads and 16
                // attempts.
                const auto reply = Exchange(cluster.port(t), Post("PurchaseItem", kCoinsForGems, ticket));
                // Only success and a plain lack of gems are acceptable. A conflict between servers
                // that reached the player as some other error, or no answer at all, counts as
                // unexpected and fails the test.
                if (reply.status == 200) ++bought;
                else if (reply.Error() == "InsufficientFunds") ++refused;
                else ++unexpected;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(bought.load(), 5);
    EXPECT_EQ(unexpected.load(), 0);
    auto inventory = cluster.Inventory(1, ticket);
    EXPECT_EQ(inventory["VirtualCurrency"]["GM"], 0);
    // A new account has 1000 coins, and five packs of 3000 bring it to 16000.
    EXPECT_EQ(inventory["VirtualCurrency"]["CN"], 16000);
    EXPECT_EQ(inventory["Inventory"].size(), 5u);

    // One store receipt presented through every server at once is granted once.
    const std::string receipt = SignedGooglePlayRequest("GPA.CLUSTER-1", cluster.entities[ticket]);
    std::atomic<int> accepted{0};
    // The joined thread objects are still in the vector, and joining them a second time below
    // would throw.
    threads.clear();
    for (int t = 0; t < 9; ++t)
        threads.emplace_back([&, t] {
            if (Exchange(cluster.port(t), Post("ValidateGooglePlayPurchase", receipt, ticket)).status == 200) ++accepted;
        });
    for (auto& t : threads) t.join();
    // Presenting the receipt again is a success for its owner, so all nine answers are 200. That
    // it was granted once shows in the wallet: 16000 + 1000 coins, and a sixth item.
    EXPECT_EQ(accepted.load(), 9);
    inventory = cluster.Inventory(2, ticket);
    EXPECT_EQ(inventory["VirtualCurrency"]["CN"], 17000);
    EXPECT_EQ(inventory["Inventory"].size(), 6u);

    // Another player replaying it through any server is refused and given nothing.
    const std::string other = cluster.SignIn(2, "replaying-player");
    // The receipt was made for the first player's entity id while this ticket belongs to another
    // account. Each server is asked in turn, since none may depend on having handled the receipt
    // itself.
    for (std::size_t server = 0; server < 3; ++server) {
        const auto reply = Exchange(cluster.port(server), Post("ValidateGooglePlayPurchase", receipt, other));
        EXPECT_NE(reply.status, 200u) << reply.body;
        EXPECT_EQ(reply.Error(), "ReceiptNotForThisAccount") << reply.body;
    }
    // 1000 coins is what a new account starts with, so the refused receipts changed nothing.
    EXPECT_EQ(cluster.Inventory(0, other)["VirtualCurrency"]["CN"], 1000);
    EXPECT_TRUE(cluster.Inventory(0, other)["Inventory"].empty());
}

// Polls every 50 ms on the steady clock, which changes of the system time do not move. A running
// check is not interrupted, so a slow one can overrun the limit, and a limit of zero gives false
// without asking.
bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit)
{
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(ServerCluster, WhileTheDatabaseIsDownCallsFailFastAndTheServersRecoverWhenItIsBack)
{
    std::string error;
    // This test stops its database, so it starts one of its own instead of using the shared one.
    auto database = PostgresServer::Start(&error);
    ASSERT_NE(database, nullptr) << error;
    ASSERT_TRUE(database->CreateDatabase("game", &error)) << error;
    Cluster cluster;
    ASSERT_TRUE(cluster.Start(2, database->Url("game"), &error)) << error;
    const std::string ticket = cluster.SignIn(0, "patient-player");
    ASSERT_FALSE(ticket.empty());
    for (std::size_t s = 0; s < 2; ++s) EXPECT_EQ(Exchange(cluster.port(s), Get("/readyz")).status, 200u);

    ASSERT_TRUE(database->Stop(&error)) << error;
    for (std::size_t s = 0; s < 2; ++s) {
        // Repeating the call covers both the moment a server finds its connections broken and the
        // calls after that. Each must be answered in under three seconds, not left waiting for the
        // database.
        for (int i = 0; i < 3; ++i) {
            const auto start = Clock::now();
            const auto reply = Exchange(cluster.port(s), Post("PurchaseItem", kCoinsForGems, ticket));
            EXPECT_EQ(reply.status, 503u) << reply.body;
            EXPECT_EQ(reply.Error(), "ServiceUnavailable") << reply.body;
            EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
        }
        // Readiness turns to 503 because the server cannot do its work, while health stays at 200
        // because the process itself is fine and restarting it would not bring the database back.
        EXPECT_EQ(Exchange(cluster.port(s), Get("/readyz")).status, 503u);
        EXPECT_EQ(Exchange(cluster.port(s), Get("/healthz")).status, 200u);
        EXPECT_TRUE(cluster.servers[s]->Running());
    }

    ASSERT_TRUE(database->Restart(&error)) << error;
    // Each server reconnects in its own time, so readiness is polled and not expected right after
    // the restart.
    for (std::size_t s = 0; s < 2; ++s)
        EXPECT_TRUE(WaitUntil([&] { return Exchange(cluster.port(s), Get("/readyz")).status == 200; }, std::chrono::seconds(15)));
    // Nothing was charged while it was down; the session from before still works.
    EXPECT_EQ(Exchange(cluster.port(1), Post("PurchaseItem", kCoinsForGems, ticket)).status, 200u);
    const auto inventory = cluster.Inventory(0, ticket);
    // One pack takes 500 gems to 400. Had one of the six calls answered with 503 been charged,
    // fewer gems would be left.
    EXPECT_EQ(inventory["VirtualCurrency"]["GM"], 400);
    EXPECT_EQ(inventory["Inventory"].size(), 1u);
}

// Empty text is refused, which catches a reply that carried no instance id. Hex digits cannot end
// a quoted SQL literal, so ids that pass can be put straight into the query text.
bool IsHex(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// Purchases run on without a break while the primary is killed and the standby promoted. Those
// answered as done must all be on the new primary; those without an answer may be there or not,
// but the closing sum has to hold for them too.
TEST(ServerCluster, AfterAFailoverToTheSynchronousStandbyNoAnsweredPurchaseIsMissing)
{
    std::string error;
    auto primary = PostgresServer::Start(PostgresServer::Options{.durable = true}, &error);
    ASSERT_NE(primary, nullptr) << error;
    ASSERT_TRUE(primary->CreateDatabase("game", &error)) << error;
    // With a synchronous standby PostgreSQL reports a commit only once the standby has it. An
    // asynchronous one could lack the last purchases already answered, and the test would fail by
    // chance.
    auto standby = primary->StartStandby(true, &error);
    ASSERT_NE(standby, nullptr) << error;

    Cluster cluster;
    // A wallet no stream of one-coin purchases can empty.
    const auto title = cluster.folder() / "title.json";
    // The temporary stream is destroyed at the end of this statement, so the file is written out
    // and closed before the servers start.
    std::ofstream(title) << R"({"catalogVersion":"Items","currencies":[{"code":"CN","initialBalance":2000000000}],)"
                            R"("items":[{"ItemId":"PEBBLE","DisplayName":"Pebble","Tags":["BUNDLE"],)"
                            R"("VirtualCurrencyPrices":{"CN":1}}]})";
    // Both hosts are listed, and target_session_attrs=read-write makes libpq pass over one that
    // accepts no writes. The same URL therefore leads to the primary first and to the promoted
    // standby later, and connect_timeout bounds the time lost on a host that does not answer.
    const std::string url = "postgresql://zephon@127.0.0.1:" + std::to_string(primary->port()) + ",127.0.0.1:"
        + std::to_string(standby->port()) + "/game?target_session_attrs=read-write&connect_timeout=2";
    ASSERT_TRUE(cluster.Start(2, url, &error, {"--title-file", title.string()})) << error;
    const std::string ticket = cluster.SignIn(0, "steady-buyer");
    ASSERT_FALSE(ticket.empty());

    std::mutex mutex;
    std::vector<std::string> answered; // instance ids of purchases answered as done
    std::atomic<bool> promoted{false}, stop{false};
    std::atomic<int> afterPromotion{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            const char* pebble = R"({"ItemId":"PEBBLE","VirtualCurrency":"CN","Price":1,"CatalogVersion":"Items"})";
            for (int i = 0; !stop; ++i) {
                // Adding i moves each thread to the other server at every turn, so both servers
                // have to survive the failover.
                const auto reply = Exchange(cluster.port(t + i), Post("PurchaseItem", pebble, ticket));
                // A failed attempt is not recorded, since it may or may not have been committed.
                // The pause keeps the threads from spinning while there is no primary.
                if (reply.status != 200) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    continue;
                }
                const auto id = reply.Json()["Items"][0].value("ItemInstanceId", std::string());
                std::lock_guard lock(mutex);
                answered.push_back(id);
                // An answer from before the promotion can be counted if its thread gets here late,
                // but at most one per thread, so reaching 40 still proves purchases on the new
                // primary.
                if (promoted) ++afterPromotion;
            }
        });
    const auto answeredCount = [&] {
        std::lock_guard lock(mutex);
        return answered.size();
    };
    EXPECT_TRUE(WaitUntil([&] { return answeredCount() >= 40; }, std::chrono::seconds(20)));
    ASSERT_TRUE(primary->Kill(&error)) << error;
    ASSERT_TRUE(standby->Promote(&error)) << error;
    promoted = true;
    EXPECT_TRUE(WaitUntil([&] { return afterPromotion >= 40; }, std::chrono::seconds(20)))
        << "the servers did not go on on the new primary";
    stop = true;
    // After the joins no other thread touches answered, so the code below reads it without the
    // lock.
    for (auto& t : threads) t.join();

    std::string idList;
    for (const auto& id : answered) {
        ASSERT_TRUE(IsHex(id)) << id;
        idList += (idList.empty() ? "'" : ",'") + id + "'";
    }
    const auto count = standby->Query("game", "SELECT COUNT(*) FROM item_instances WHERE instance_id IN (" + idList + ")", &error);
    ASSERT_TRUE(error.empty()) << error;
    // The query returns text, so the size is compared as text. A row is counted once however often
    // its id is listed, so an id answered twice would make the count too small.
    EXPECT_EQ(count, std::to_string(answered.size()));
    // Every item on the new primary was paid for exactly once.
    const auto balance = standby->Query("game", "SELECT amount FROM balances WHERE currency = 'CN'", &error);
    const auto items = standby->Query("game", "SELECT COUNT(*) FROM item_instances", &error);
    // A pebble costs one coin, so coins left plus items must give the starting balance: 150 items
    // leave 1,999,999,850. An item without its charge makes the sum too large, a charge without
    // its item too small.
    EXPECT_EQ(std::stoll(balance) + std::stoll(items), 2000000000LL);
}

} // namespace
} // namespace server::testing
