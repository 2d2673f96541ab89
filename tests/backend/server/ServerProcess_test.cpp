// The zephon-backend program itself: stopped with SIGTERM it finishes and exits in time; killed
// (SIGKILL) at random moments during a stream of purchases and restarted on the same
// port, the client's transport repeats what got no answer, and in the end every purchase is
// granted exactly once, none answered as done is lost.
#include <atomic>
#include <cstdio>
#include <fstream>
#include <future>
#include <random>
#include <thread>

#include "BackendProcess.h"
#include "ServerRig.h"
#include "backend_client/HttpTransport.h"
#include "tests/support/TempDirectory.h"

namespace server::testing {
namespace {

using testsupport::BackendProcess;

// Turns the callback call into a blocking one. The callback refers to the promise on this stack
// frame, which get() keeps alive until the value is set. The transport has to call back exactly
// once: without a call this waits forever, and a second set_value would throw.
backend_client::TransportReply SendAndWait(backend_client::HttpTransport& transport, const std::string& operation,
                                           const std::string& body, const std::string& ticket)
{
    std::promise<backend_client::TransportReply> reply;
    transport.Send(operation, body, ticket, [&](backend_client::TransportReply r) { reply.set_value(std::move(r)); });
    return reply.get_future().get();
}

// An open connection that sends nothing more is what could hold up an exit, so one is kept across
// the stop. The server must close it by itself and end with code 0 before the 3000 ms deadline
// runs out.
TEST(ServerProcess, StopsOnSigtermClosingIdleConnectionsWithinItsDeadline)
{
    const testsupport::TempDirectory scratch("zephon-stop");
    const std::filesystem::path& folder = scratch.path();
    std::string error;
    auto server = BackendProcess::Start(ZEPHON_BACKEND_PROGRAM,
                                        {"--content-dir", ZEPHON_CONTENT_DIR, "--database", (folder / "db.sqlite3").string(),
                                         "--shutdown-deadline-ms", "3000"},
                                        folder, "server", &error);
    ASSERT_NE(server, nullptr) << error;
    RawClient idle(server->port());
    // A completed exchange proves that the server has accepted this connection and now waits on it
    // for a next request. A bare connect could still be queued in the system.
    EXPECT_EQ(idle.Exchange(Get("/readyz")).status, 200u);

    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(server->Stop(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_TRUE(idle.ClosedByServer());
    std::filesystem::remove_all(folder);
}

// Both requests go over one connection, and the log is read only after the process has stopped,
// when nothing more can be added to it.
TEST(ServerProcess, LogsOneLinePerRequestAndNeitherTicketsNorReceipts)
{
    const testsupport::TempDirectory scratch("zephon-log");
    const std::filesystem::path& folder = scratch.path();
    std::string error;
    auto server = BackendProcess::Start(ZEPHON_BACKEND_PROGRAM,
                                        {"--content-dir", ZEPHON_CONTENT_DIR, "--database", (folder / "db.sqlite3").string()},
                                        folder, "server", &error);
    ASSERT_NE(server, nullptr) << error;
    RawClient client(server->port());
    const auto login = client.Exchange(Post("LoginWithAndroidDeviceID", R"({"AndroidDeviceId":"log-1","CreateAccount":true})"));
    const std::string ticket = login.Json().value("SessionTicket", std::string());
    ASSERT_FALSE(ticket.empty()) << login.body;
    const std::string receipt = SignedGooglePlayRequest("GPA.LOG-1", login.Json()["EntityToken"]["Entity"].value("Id", std::string()));
    // The signature is taken out of the request so that its text can be searched for in the log.
    const std::string signature = nlohmann::json::parse(receipt)["Signature"];
    auto validate = Post("ValidateGooglePlayPurchase", receipt, ticket);
    // The id a client chooses must turn up in the log line, so that the line can be matched with
    // the client's own call.
    validate.set("X-Request-Id", "req-from-the-client");
    EXPECT_EQ(client.Exchange(validate).status, 200u);
    EXPECT_EQ(server->Stop(), 0);

    std::ifstream in(server->log());
    std::vector<nlohmann::json> lines;
    std::string all, line;
    while (std::getline(in, line)) {
        all += line + "\n";
        // With exceptions off, a line that is not JSON gives a discarded value instead of
        // throwing. Such lines are left out of the request count but stay in all, because the
        // ticket and the receipt must not appear in them either.
        if (auto j = nlohmann::json::parse(line, nullptr, false); j.is_object()) lines.push_back(j);
    }
    ASSERT_EQ(lines.size(), 2u) << all;
    EXPECT_EQ(lines[0]["operation"], "LoginWithAndroidDeviceID");
    EXPECT_EQ(lines[1]["operation"], "ValidateGooglePlayPurchase");
    EXPECT_EQ(lines[1]["request_id"], "req-from-the-client");
    EXPECT_EQ(lines[1]["status"], 200);
    EXPECT_TRUE(lines[1].contains("latency_ms"));
    EXPECT_EQ(all.find(ticket), std::string::npos);
    // The first 40 characters are enough to find a signature that was logged in shortened form.
    EXPECT_EQ(all.find(signature.substr(0, 40)), std::string::npos);
    EXPECT_EQ(all.find("GPA.LOG-1"), std::string::npos);
    std::filesystem::remove_all(folder);
}

// This thread buys while another kills and restarts the server, and the transport repeats calls
// that got no answer. Counting what was answered and comparing it with the final inventory and
// balances shows both lost and doubled grants.
TEST(ServerProcess, EveryPurchaseIsGrantedOnceThroughKillsAndRestarts)
{
    const testsupport::TempDirectory scratch("zephon-kill");
    const std::filesystem::path& folder = scratch.path();
    const std::vector<std::string> flags{"--content-dir", ZEPHON_CONTENT_DIR, "--database", (folder / "db.sqlite3").string(),
                                         "--title-ids", kTitleId, "--worker-threads", "4", "--io-threads", "1"};
    std::string error;
    auto server = BackendProcess::Start(ZEPHON_BACKEND_PROGRAM, flags, folder, "server", &error);
    ASSERT_NE(server, nullptr) << error;
    const std::uint16_t port = server->port();
    // The first start names no port and the server's choice is read back. Restarts must ask for
    // that same port, because the transport's URL is fixed from here on.
    auto samePort = flags;
    samePort.insert(samePort.end(), {"--port", std::to_string(port)});

    backend_client::HttpTransportOptions options;
    options.url = *backend_client::ParseBackendUrl("http://127.0.0.1:" + std::to_string(port), nullptr);
    // One call has to outlast a kill and the restart after it. With too few attempts an ordinary
    // outage would come back as a failed reply and end the test at its assertion.
    options.maxAttempts = 100;
    options.backoff = std::chrono::milliseconds(10);
    options.attemptTimeout = std::chrono::milliseconds(3000);
    auto transport = backend_client::HttpTransport::Create(options, nullptr);
    transport->SetTitleId(kTitleId);
    const auto login = SendAndWait(*transport, "LoginWithAndroidDeviceID", R"({"AndroidDeviceId":"kill-1","CreateAccount":true})", "");
    ASSERT_TRUE(login.ok) << login.body;
    const std::string ticket = nlohmann::json::parse(login.body)["SessionTicket"];
    const std::string entity = nlohmann::json::parse(login.body)["EntityToken"]["Entity"]["Id"];

    // Kills the server every few tens of milliseconds and brings it back on the same port.
    std::atomic<bool> buying{true};
    std::atomic<int> kills{0};
    std::mutex serverMutex;
    std::thread killer([&] {
        // The fixed seed repeats the same series of pauses, though where in a purchase a kill
        // lands still depends on timing.
        std::mt19937 random(12345);
        std::uniform_int_distribution<int> pause(20, 120);
        while (buying) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
            // The stream may have ended during the pause, and then another kill would serve
            // nothing.
            if (!buying) break;
            // Held from the kill until the restart is over, so that another holder of the lock
            // does not find the server halfway through.
            std::lock_guard lock(serverMutex);
            server->Kill();
            ++kills;
            std::string why;
            // A failed start leaves server null, which keeps the loop going and is what the check
            // after it looks at. The tries are spaced 20 ms apart, as the port may not be free at
            // once.
            for (int i = 0; i < 50 && !(server = BackendProcess::Start(ZEPHON_BACKEND_PROGRAM, samePort, folder, "server", &why)); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!server) {
                ADD_FAILURE() << "the server did not come back: " << why;
                // The purchase loop watches this flag too, so it stops as well instead of going on
                // without a server.
                buying = false;
            }
        }
    });

    // Every other store purchase (1000 coins) is followed by a purchase of 50 gems for 2000
    // coins, each with its idempotency key, so a double grant or charge shows in the wallet.
    // The stream goes on until the server has been killed a few times, however fast it runs.
    constexpr int kFewestStorePurchases = 40, kMostStorePurchases = 5000, kFewestKills = 3;
    int storePurchases = 0, repeatsSeen = 0, coinPurchases = 0;
    // Runs for at least 40 store purchases and goes on while there were fewer than three kills,
    // but ends at 5000, so a server that is hardly ever killed cannot keep it going forever.
    for (int i = 0; (i < kFewestStorePurchases || kills < kFewestKills) && i < kMostStorePurchases && buying; ++i) {
        storePurchases = i + 1;
        const std::string order = "GPA.KILL-" + std::to_string(i);
        const auto reply = SendAndWait(*transport, "ValidateGooglePlayPurchase", SignedGooglePlayRequest(order, entity), ticket);
        ASSERT_TRUE(reply.ok) << order << ": " << reply.body;
        if (nlohmann::json::parse(reply.body).value("AlreadyGranted", false)) ++repeatsSeen; // an earlier attempt's answer was lost
        // Coins are spent only at odd i, after two store purchases have brought in 2000, so the
        // balance never falls below its starting 1000 and no purchase is refused for lack of
        // coins. 40 store purchases give 20 coin purchases.
        if (i % 2 == 0) continue;
        // The body is built once per purchase, so every attempt the transport makes carries the
        // same key, and a repeat can be told from a new purchase.
        const std::string purchase = nlohmann::json{{"ItemId", "GEM_PACK_COINS"}, {"VirtualCurrency", "CN"}, {"Price", 2000},
                                                    {"CatalogVersion", "Items"}, {"IdempotencyKey", "kill-attempt-" + std::to_string(i)}}
                                         .dump();
        const auto bought = SendAndWait(*transport, "PurchaseItem", purchase, ticket);
        ASSERT_TRUE(bought.ok) << bought.body;
        ++coinPurchases;
    }
    buying = false;
    // The killer may be in the middle of a restart. Joining waits until that is over, so the
    // checks below do not meet another kill.
    killer.join();
    EXPECT_GE(kills, kFewestKills) << "the stream ran too fast to be interrupted";
    std::printf("%d kills; %d store repeats found their purchase already granted\n", kills.load(), repeatsSeen);

    // Each answered purchase was granted once: no more, no fewer.
    std::lock_guard lock(serverMutex);
    const auto inventory = SendAndWait(*transport, "GetUserInventory", "{}", ticket);
    ASSERT_TRUE(inventory.ok) << inventory.body;
    const auto json = nlohmann::json::parse(inventory.body);
    int pouches = 0, gemPacks = 0;
    for (const auto& item : json["Inventory"]) {
        // The comparison adds 1 or 0, so each sum counts the items of one kind.
        pouches += item["ItemId"] == "COIN_PACK_S";
        gemPacks += item["ItemId"] == "GEM_PACK_COINS";
    }
    EXPECT_EQ(pouches, storePurchases);
    EXPECT_EQ(gemPacks, coinPurchases);
    // With 40 store and 20 coin purchases this is 1000 + 40000 - 40000 = 1000 coins, and the line
    // below gives 500 + 1000 = 1500 gems. One double grant or charge breaks the equality.
    EXPECT_EQ(json["VirtualCurrency"]["CN"], 1000 + 1000 * storePurchases - 2000 * coinPurchases);
    EXPECT_EQ(json["VirtualCurrency"]["GM"], 500 + 50 * coinPurchases);
    // A replay of any of them grants nothing more.
    const auto replay = SendAndWait(*transport, "ValidateGooglePlayPurchase", SignedGooglePlayRequest("GPA.KILL-0", entity), ticket);
    EXPECT_TRUE(nlohmann::json::parse(replay.body).value("AlreadyGranted", false)) << replay.body;

    // The server goes before its folder, which holds the database it works on.
    server.reset();
    transport.reset();
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace server::testing
