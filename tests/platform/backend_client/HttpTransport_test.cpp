// The client on the HTTP transport against a real server on loopback: the game's calls, the
// title id, connection reuse, TLS verification, retries only where a repeat is safe, and
// deadlines. Replies still arrive on the engine's main thread during a frame.
#include "backend_client/HttpTransport.h"

#include <atomic>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "ServerRig.h"
#include "TestCertificates.h"
#include "backend_client/BackendClient.h"
#include "backend_client/OnlineClientFactory.h"
#include "engine/core/Engine.h"
#include "tests/support/TempDirectory.h"

namespace backend_client {
namespace {

using server::testing::ServerRig;

// Tests the HTTP transport at two levels against a ServerRig started on a port of its own. Tests
// that go through BackendClient get their callbacks when the fixture's engine is stepped, so they
// wait in StepUntil. Tests of retries and deadlines call the transport's Send themselves and block
// on a future, with no frame involved. Those that need a misbehaving server add routes under a
// path prefix before the rig starts, and give that prefix to the transport as part of its URL. The
// URL parser is checked last, with neither server nor engine.
constexpr float kFrame = 1.0f / 60.0f;

std::string Url(std::uint16_t port, const char* scheme = "http", const char* host = "127.0.0.1")
{
    return std::string(scheme) + "://" + host + ":" + std::to_string(port);
}

// A transport to url that waits only a few milliseconds between attempts, so its retries are quick.
std::unique_ptr<HttpTransport> QuickRetryTransport(const std::string& url)
{
    HttpTransportOptions options;
    // The optional is dereferenced directly, so callers must pass a url that parses.
    options.url = *ParseBackendUrl(url, nullptr);
    options.backoff = std::chrono::milliseconds(5);
    return HttpTransport::Create(options, nullptr);
}

// Turns the callback call into a blocking one. The reply has to arrive inside Send or on another
// thread, because the calling thread sleeps in get() and steps no engine. There is no time limit
// here: the wait ends when the transport reports success or failure.
TransportReply SendAndWait(HttpTransport& transport, const std::string& operation, const std::string& body)
{
    std::promise<TransportReply> reply;
    // The callback refers to the local promise, which works because this function does not return
    // before the promise is set. It must run once only: a second set_value would throw.
    transport.Send(operation, body, "ticket", [&](TransportReply r) { reply.set_value(std::move(r)); });
    return reply.get_future().get();
}

// The engine belongs to the fixture while clients are locals of the test bodies, so a client is
// destroyed before the engine whose poster it was given.
struct OnlineTest : ::testing::Test {
    engine::Engine engine{{}, {}};

    // Runs frames until `done` holds; the network answers in real time, so frames wait a little.
    template <class Done>
    bool StepUntil(Done done, std::chrono::milliseconds limit = std::chrono::milliseconds(10'000))
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        // The condition is tested before the clock, so one that already holds returns true without
        // running a frame, and one met by the last frame still counts even if the limit has passed
        // meanwhile.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Engine time and real time run apart here: a frame counts as 1/60 s but follows a
            // sleep of about 1 ms. The limit is measured in real time.
            engine.Step(kFrame);
        }
        return true;
    }

    // An empty ca leaves the client with the system's authorities, which the TLS test relies on.
    std::unique_ptr<BackendClient> Client(const std::string& url, const std::string& ca = {})
    {
        std::string error;
        auto client = MakeOnlineClient(url, ca, engine.mainThreadPoster(), &error);
        // This is EXPECT and not ASSERT because a fatal gtest assertion needs a function that
        // returns void. A null client has therefore already failed the test when it is returned.
        EXPECT_NE(client, nullptr) << error;
        if (client) client->SetTitleId(server::testing::kTitleId);
        return client;
    }

    // Signs in, waiting for the answer; the error report when it failed.
    std::string SignIn(BackendClient& client, const std::string& device)
    {
        // Holds three states: unset while no answer has come, empty after success, and "Name:
        // message" after a refusal. Tests compare with "" or look at the start of the text.
        std::optional<std::string> outcome;
        client.LoginWithAndroidDeviceID({device, true}, [&](const LoginResult&) { outcome = ""; },
                                        [&](const BackendError& e) { outcome = e.ErrorName() + ": " + e.ErrorMessage; });
        EXPECT_TRUE(StepUntil([&] { return outcome.has_value(); }));
        return outcome.value_or("no answer");
    }
};

// Sign-in runs alone, inventory and catalog overlap because no frame is stepped between them, and
// the purchase runs alone again. That mix is what the connection count at the end is measured
// against.
TEST_F(OnlineTest, PlaysTheGamesCallsOverOneKeptAliveConnectionOnTheMainThread)
{
    ServerRig rig;
    const auto port = rig.Start();
    auto client = Client(Url(port));
    ASSERT_EQ(SignIn(*client, "online-1"), "");

    const auto mainThread = std::this_thread::get_id();
    bool inventoryDone = false, catalogDone = false, bought = false;
    // Starts at -1, the same value a missing "GM" entry gives, so neither case can pass for a real
    // balance in the check below.
    int gems = -1;
    client->GetUserInventory({}, [&](const GetUserInventoryResult& r) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        gems = r.VirtualCurrency.contains("GM") ? r.VirtualCurrency.at("GM") : -1;
        inventoryDone = true;
    }, [](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
    client->GetCatalogItems({}, [&](const GetCatalogItemsResult& r) {
        EXPECT_FALSE(r.Catalog.empty());
        catalogDone = true;
    }, [](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
    EXPECT_FALSE(inventoryDone) << "delivered inside the call";
    ASSERT_TRUE(StepUntil([&] { return inventoryDone && catalogDone; }));
    // The purchase below costs 300 GM, so the test stops here if the account could not pay for it.
    ASSERT_GE(gems, 300);

    client->PurchaseItem({"GROMMEK", "GM", 300, "Items", ""}, [&](const PurchaseItemResult& r) {
        EXPECT_EQ(r.Items.size(), 1u);
        bought = true;
    }, [](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
    ASSERT_TRUE(StepUntil([&] { return bought; }));

    // Calls in turn ride one connection; two at once needed at most two.
    const auto metrics = rig.Send(server::testing::Get("/metrics")).body;
    // The leading newline ties the match to the start of a line, so a mention of the name further
    // along a line is passed over.
    const auto total = metrics.find("\nzephon_connections_total ");
    ASSERT_NE(total, std::string::npos);
    // 26 is the length of the text searched for: one newline, 24 characters of name and one space.
    // The number starts right after it, and stoi stops at the first character that is not a digit,
    // so the rest of the metrics text does no harm.
    EXPECT_LE(std::stoi(metrics.substr(total + 26)), 3) << "the last one is the metrics request's own";
}

TEST_F(OnlineTest, CarriesTheTitleIdTheGameSet)
{
    ServerRig rig;
    const auto port = rig.Start();
    auto client = Client(Url(port));
    // Replaces the title id that Client() has just set, before the first call goes out.
    client->SetTitleId("SOMEONE-ELSE");
    const std::string outcome = SignIn(*client, "online-2");
    // The server's own refusal, read by its code as every side names it.
    EXPECT_EQ(outcome.rfind("InvalidTitleId: ", 0), 0u) << outcome;
    EXPECT_NE(outcome.find("title id"), std::string::npos) << outcome;
}

TEST_F(OnlineTest, AnUnreachableBackendEndsInConnectionErrorAfterItsRetries)
{
    // Declared outside the block so that the number outlives the server. Starting a server and
    // letting it go yields a port that was free to bind a moment ago.
    std::uint16_t port = 0;
    {
        ServerRig closed;
        port = closed.Start();
    } // nothing listens there any more
    // The transport is a temporary that lives until the end of this full expression, which
    // includes the wait for the reply.
    const auto r = SendAndWait(*QuickRetryTransport(Url(port)), "GetUserInventory", "{}");
    EXPECT_FALSE(r.ok);
    // The quotes are part of the search, so the name has to stand as a complete JSON string. No
    // server answered, so the transport made this body itself.
    EXPECT_NE(r.body.find("\"ConnectionError\""), std::string::npos) << r.body;
}

// A route that fails with 503 a few times before it answers, counting its calls.
struct FlakyRoute {
    // Atomic because the server's handler counts while the test thread reads.
    std::atomic<int> calls{0};
    int failures = 0;
    server::Route Route()
    {
        return server::Route{"flaky", true, [this](const server::HttpRequest&, const server::RequestContext&) {
                                 // The old value is compared. With failures = 2, calls 0 and 1 get
                                 // the 503 and call 2 gets the 200, so a transport that retries to
                                 // success leaves calls at 3.
                                 if (calls++ < failures)
                                     return server::ErrorReply(server::ErrorCode::ServiceUnavailable, "briefly away");
                                 return server::RouteReply{200, R"({"Items":[]})", "application/json", {}, {}};
                             }};
    }
};

// Four routes fail in the same way, so a difference in the counts comes from the transport's own
// choice to repeat. A read is repeated, a purchase is repeated if its body has an IdempotencyKey,
// and a purchase without one or a StartMatch is sent once.
TEST_F(OnlineTest, RepeatsOnlyWhatIsSafeToRepeat)
{
    ServerRig rig;
    FlakyRoute read, keyed, unkeyed, match;
    read.failures = keyed.failures = unkeyed.failures = match.failures = 2;
    // The transport puts the URL's prefix in front of "/v1/" and the operation name, so the
    // "/read" transport reaches this route and its counter alone.
    rig.router().Add(server::http::verb::post, "/read/v1/GetUserInventory", read.Route());
    rig.router().Add(server::http::verb::post, "/keyed/v1/PurchaseItem", keyed.Route());
    rig.router().Add(server::http::verb::post, "/unkeyed/v1/PurchaseItem", unkeyed.Route());
    rig.router().Add(server::http::verb::post, "/match/v1/StartMatch", match.Route());
    const auto port = rig.Start();
    auto transportAt = [&](const char* prefix) { return QuickRetryTransport(Url(port) + prefix); };

    EXPECT_TRUE(SendAndWait(*transportAt("/read"), "GetUserInventory", "{}").ok);
    EXPECT_EQ(read.calls, 3);
    EXPECT_TRUE(SendAndWait(*transportAt("/keyed"), "PurchaseItem", R"({"ItemId":"A","IdempotencyKey":"k1"})").ok);
    EXPECT_EQ(keyed.calls, 3);
    const auto refused = SendAndWait(*transportAt("/unkeyed"), "PurchaseItem", R"({"ItemId":"A"})");
    EXPECT_FALSE(refused.ok);
    // A call that is not repeated hands back the server's own 503 error, not a ConnectionError.
    EXPECT_NE(refused.body.find("ServiceUnavailable"), std::string::npos) << refused.body;
    EXPECT_EQ(unkeyed.calls, 1);
    // A second StartMatch would abandon the first one, which the server may have started.
    EXPECT_FALSE(SendAndWait(*transportAt("/match"), "StartMatch", R"({"CharacterId":"A"})").ok);
    EXPECT_EQ(match.calls, 1);
}

// A 429 that says when to come back is a busy server, waited out; one without Retry-After is the
// service refusing (too many wrong recovery codes), answered at once.
TEST_F(OnlineTest, WaitsOutOnlyATooManyRequestsThatSaysHowLong)
{
    ServerRig rig;
    std::atomic<int> busyCalls{0}, refusedCalls{0};
    rig.router().Add(server::http::verb::post, "/busy/v1/GetUserInventory",
        server::Route{"busy", true, [&](const server::HttpRequest&, const server::RequestContext&) {
                          // The first request sees 0 and is told to wait. The second sees 1 and is
                          // answered, hence the count of 2 below.
                          if (busyCalls++ > 0) return server::RouteReply{200, R"({"Inventory":[]})", "application/json", {}, {}};
                          server::RouteReply reply = server::ErrorReply(server::ErrorCode::TooManyRequests, "slow down");
                          // Zero seconds keeps the test quick; what differs from the other route
                          // is that the header is there at all.
                          reply.headers.emplace_back("Retry-After", "0");
                          return reply;
                      }});
    rig.router().Add(server::http::verb::post, "/refused/v1/RecoverAccount",
        server::Route{"refused", true, [&](const server::HttpRequest&, const server::RequestContext&) {
                          ++refusedCalls;
                          return server::ErrorReply(server::ErrorCode::TooManyAttempts, "wait a few minutes");
                      }});
    const auto port = rig.Start();
    auto transportAt = [&](const char* prefix) { return QuickRetryTransport(Url(port) + prefix); };

    EXPECT_TRUE(SendAndWait(*transportAt("/busy"), "GetUserInventory", "{}").ok);
    EXPECT_EQ(busyCalls, 2);
    const auto refused = SendAndWait(*transportAt("/refused"), "RecoverAccount", R"({"Code":"X"})");
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.body.find("TooManyAttempts"), std::string::npos) << refused.body;
    EXPECT_EQ(refusedCalls, 1);
}

TEST_F(OnlineTest, GivesUpOnAnAttemptThatOutlastsItsDeadline)
{
    ServerRig rig;
    std::atomic<bool> release{false};
    rig.router().Add(server::http::verb::post, "/stuck/v1/PurchaseItem",
                     server::Route{"stuck", true, [&](const server::HttpRequest&, const server::RequestContext&) {
                                       while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                       return server::RouteReply{200, "{}", "application/json", {}, {}};
                                   }});
    const auto port = rig.Start();
    HttpTransportOptions options;
    options.url = *ParseBackendUrl(Url(port) + "/stuck", nullptr);
    // The limit is for one attempt. The purchase below has no idempotency key, so it is not
    // repeated and the whole call should end soon after 200 ms, far inside the 3 s allowed.
    options.attemptTimeout = std::chrono::milliseconds(200);
    auto transport = HttpTransport::Create(options, nullptr);
    const auto started = std::chrono::steady_clock::now();
    const auto reply = SendAndWait(*transport, "PurchaseItem", R"({"ItemId":"A"})");
    // A failed EXPECT lets the test go on, so the handler is released below even when this bound
    // is missed.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    // Until this is set the handler keeps looping on the server's side.
    release = true;
    EXPECT_FALSE(reply.ok);
    EXPECT_NE(reply.body.find("ConnectionError"), std::string::npos) << reply.body;
}

TEST_F(OnlineTest, SpeaksTlsOnlyWithAServerItsAuthoritiesVouchFor)
{
    const testsupport::TempDirectory scratch("zephon-tls");
    const std::filesystem::path& folder = scratch.path();
    const auto certificates = server::testing::MakeTestCertificates(folder);
    ASSERT_TRUE(certificates.ok) << "the openssl command could not make the test certificates";
    auto settings = server::testing::QuickSettings();
    settings.tlsCertificateFile = certificates.certificateFile;
    settings.tlsKeyFile = certificates.keyFile;
    {
        // The rig lives in an inner block, so the server is gone before the folder with its
        // certificate and key is removed.
        ServerRig rig(settings);
        const auto port = rig.Start();

        auto trusting = Client(Url(port, "https", "localhost"), certificates.caFile);
        EXPECT_EQ(SignIn(*trusting, "tls-1"), "");

        // The system's authorities never signed the test authority's certificate.
        auto stranger = Client(Url(port, "https", "localhost"));
        const std::string refused = SignIn(*stranger, "tls-2");
        EXPECT_EQ(refused.rfind("ConnectionError", 0), 0u) << refused;

        // Nor is the certificate good for another name.
        auto wrongName = Client(Url(port, "https", "127.0.0.2"), certificates.caFile);
        EXPECT_EQ(SignIn(*wrongName, "tls-3").rfind("ConnectionError", 0), 0u);

        // A plain client gets nothing out of a TLS listener.
        auto plain = Client(Url(port));
        EXPECT_EQ(SignIn(*plain, "tls-4").rfind("ConnectionError", 0), 0u);
    }
    std::filesystem::remove_all(folder);
}

TEST(BackendUrl, ReadsTheFormsAHostIsGivenIn)
{
    // The fields after ok matter only for text that parses; refused rows fill them with
    // placeholders.
    struct Case {
        const char* text;
        bool ok;
        bool tls;
        const char* host;
        std::uint16_t port;
        const char* prefix;
    };
    // The accepted rows show the defaults, port 443 for https and 80 for http, the brackets taken
    // off "[::1]", and a trailing slash dropped, so "/game/" becomes "/game" and "/" becomes
    // empty. The refused ones have another scheme, no host, port 0, a port above 65535, a user
    // name, a query, or no scheme.
    const Case cases[] = {
        {"http://127.0.0.1:8080", true, false, "127.0.0.1", 8080, ""},
        {"https://api.example.test", true, true, "api.example.test", 443, ""},
        {"http://backend/", true, false, "backend", 80, ""},
        {"https://[::1]:9443/game/", true, true, "::1", 9443, "/game"},
        {"ftp://x", false, false, "", 0, ""},      {"http://:80", false, false, "", 0, ""},
        {"http://h:0", false, false, "", 0, ""},   {"http://h:99999", false, false, "", 0, ""},
        {"http://u@h", false, false, "", 0, ""},   {"http://h/x?y", false, false, "", 0, ""},
        {"embedded", false, false, "", 0, ""},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto url = ParseBackendUrl(c.text, &error);
        // Has to be fatal, because the checks below dereference url when a row is expected to
        // parse.
        ASSERT_EQ(url.has_value(), c.ok) << c.text << " " << error;
        if (!url) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(url->tls, c.tls) << c.text;
        EXPECT_EQ(url->host, c.host) << c.text;
        EXPECT_EQ(url->port, c.port) << c.text;
        EXPECT_EQ(url->pathPrefix, c.prefix) << c.text;
    }
}

} // namespace
} // namespace backend_client
