// The server through real HTTP on loopback: routes and their statuses, keep-alive, limits,
// slow clients, rate limits and shutdown.
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>

#include "ServerRig.h"

namespace server::testing {
namespace {

// The same operation runs over HTTP and straight against the service with one ticket, and both
// must give equal JSON. Nothing may change the account between the two calls.
TEST(HttpServer, AnswersTheServiceDocumentsOverHttp)
{
    ServerRig rig;
    rig.Start();
    const std::string ticket = rig.SignIn("device-1");
    // Stops the test here, so that a failed sign-in does not show up below as a wrong inventory.
    ASSERT_FALSE(ticket.empty());

    const auto inventory = rig.Send(Post("GetUserInventory", "{}", ticket));
    ASSERT_EQ(inventory.status, 200u) << inventory.body;
    const auto embedded = backend::testing::Call(rig.service(), "GetUserInventory", nlohmann::json::object(), ticket);
    EXPECT_EQ(inventory.Json(), nlohmann::json(embedded.body));
    EXPECT_EQ(inventory.Header("Content-Type"), "application/json");
    EXPECT_FALSE(inventory.Header("X-Request-Id").empty());
}

// One row of the table below. The error is compared apart from the status because one code can go
// with two statuses: InvalidTitleId comes with 400 when the title is absent and with 403 when it
// is wrong.
struct StatusCase {
    const char* name;
    http::request<http::string_body> request;
    unsigned status;
    const char* error;
};

TEST(HttpServer, RefusesBadRequestsWithAStatusAndAnErrorDocument)
{
    ServerRig rig;
    rig.Start();
    const std::string ticket = rig.SignIn("device-2");
    // The path exists but takes POST, so the answer is 405 and not 404, and it comes before any
    // complaint about the absent ticket.
    auto wrongMethod = Get("/v1/GetUserInventory");
    auto unknownOperation = Post("DeleteEverything", "{}", ticket);
    auto hugeHeader = Post("GetUserInventory", "{}", ticket);
    // The padding goes into a header while the body stays at two bytes, so the 431 cannot be
    // confused with the 413 of the long body.
    hugeHeader.set("X-Padding", std::string(10'000, 'p'));
    const StatusCase cases[] = {
        {"no title id", Post("GetUserInventory", "{}", ticket, std::nullopt), 400, "InvalidTitleId"},
        {"wrong title id", Post("GetUserInventory", "{}", ticket, "OTHER"), 403, "InvalidTitleId"},
        {"no ticket", Post("GetUserInventory", "{}"), 401, "NotAuthenticated"},
        {"forged ticket", Post("GetUserInventory", "{}", "00ff"), 401, "NotAuthenticated"},
        {"malformed JSON", Post("GetUserInventory", "{\"a\":", ticket), 400, "InvalidRequest"},
        {"unknown item", Post("PurchaseItem", R"({"ItemId":"NOPE","VirtualCurrency":"CN","Price":1})", ticket), 404,
         "ItemNotFound"},
        {"body over the limit", Post("GetUserInventory", std::string(5000, ' '), ticket), 413, "RequestTooLarge"},
        {"header over the limit", hugeHeader, 431, "RequestTooLarge"},
        {"unknown route", unknownOperation, 404, "NotFound"},
        {"wrong method", wrongMethod, 405, "MethodNotAllowed"},
    };
    for (const auto& c : cases) {
        const auto reply = rig.Send(c.request);
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body;
        EXPECT_EQ(reply.Error(), c.error) << c.name << ": " << reply.body;
    }
    // A 405 also has to tell the client which method the path takes.
    EXPECT_EQ(rig.Send(Get("/v1/GetUserInventory")).Header("Allow"), "POST");
    // None of it harmed the server.
    EXPECT_EQ(rig.Send(Get("/healthz")).status, 200u);
}

// Three exchanges leave the connection open. The fourth asks for it to end, and must still be
// answered in full before the server closes.
TEST(HttpServer, KeepsAConnectionAliveAcrossRequests)
{
    ServerRig rig;
    rig.Start();
    RawClient client(rig.port());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(client.Exchange(Get("/healthz")).status, 200u);
    auto last = Get("/healthz");
    last.keep_alive(false);
    EXPECT_EQ(client.Exchange(last).status, 200u);
    EXPECT_TRUE(client.ClosedByServer());
}

TEST(HttpServer, AnswersGarbageWithBadRequestAndCloses)
{
    ServerRig rig;
    rig.Start();
    RawClient client(rig.port());
    // The blank line ends the header, so the server has no reason to wait for more. Once the
    // request line cannot be parsed, the start of a next request cannot be found either, hence the
    // close.
    client.SendBytes("THIS IS NOT HTTP\r\n\r\n");
    const auto reply = client.Receive();
    EXPECT_EQ(reply.status, 400u);
    EXPECT_EQ(reply.Error(), "InvalidRequest");
    EXPECT_TRUE(client.ClosedByServer());
}

TEST(HttpServer, TimesOutAClientThatNeverFinishesItsRequest)
{
    ServerRig rig;
    rig.Start();
    RawClient slowHeader(rig.port());
    // There is no blank line after Host, so the header never ends.
    slowHeader.SendBytes("POST /v1/GetUserInventory HTTP/1.1\r\nHost: x\r\n");
    RawClient slowBody(rig.port());
    // The header is complete and announces 100 bytes, but 4 follow, so the server is left waiting
    // for the other 96.
    slowBody.SendBytes("POST /v1/GetUserInventory HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"a\"");

    // Others are served while the two hang.
    EXPECT_EQ(rig.Send(Get("/healthz")).status, 200u);

    // Both requests have been stalled since they were sent, so reading the clients in turn does
    // not add up their timeouts. An answer that comes early stays in its socket until it is read.
    for (RawClient* client : {&slowHeader, &slowBody}) {
        const auto reply = client->Receive();
        EXPECT_EQ(reply.status, 408u);
        EXPECT_EQ(reply.Error(), "RequestTimeout");
        EXPECT_TRUE(client->ClosedByServer());
    }
}

TEST(HttpServer, ClosesAnIdleConnectionAfterItsTimeout)
{
    auto settings = QuickSettings();
    // Kept short so the close comes soon. The client below sends no byte at all, so the test
    // expects a close and reads no 408.
    settings.idleTimeout = std::chrono::milliseconds(200);
    ServerRig rig(settings);
    rig.Start();
    RawClient client(rig.port());
    EXPECT_TRUE(client.ClosedByServer());
}

TEST(HttpServer, ATicketWorksOnlyUnderItsTitleAndARecoveryLimitSaysWhenToRetry)
{
    ServerRig rig;
    rig.Start();
    const std::string ticket = rig.SignIn("device-titled");
    EXPECT_EQ(rig.Send(Post("GetUserInventory", "{}", ticket)).status, 200u);
    // The title OTHER gets 403 in the table above, but this one gets 401: the title is accepted,
    // and the ticket is what does not hold under it.
    const auto staging = rig.Send(Post("GetUserInventory", "{}", ticket, "ZA01S"));
    EXPECT_EQ(staging.status, 401u) << staging.body;
    EXPECT_EQ(staging.Error(), "NotAuthenticated");

    // The same wrong code is sent every time, so the limit has to count tries and not different
    // codes.
    const std::string guess = nlohmann::json{{"RecoveryCode", "0000-0000-0000-0000-0000-0000"}, {"DeviceId", "x"}}.dump();
    for (int i = 0; i < backend::kDefaultRecoveryAttempts; ++i)
        EXPECT_EQ(rig.Send(Post("RecoverAccount", guess, ticket)).status, 403u) << i;
    // The loop has used up the allowed tries, each answered 403. This one more must be held with
    // 429 instead.
    const auto held = rig.Send(Post("RecoverAccount", guess, ticket));
    EXPECT_EQ(held.status, 429u) << held.body;
    EXPECT_EQ(held.Error(), "TooManyAttempts");
    // std::stoi throws on an empty string, so a missing header has to end the test before the
    // bounds are read.
    ASSERT_FALSE(held.Header("Retry-After").empty());
    EXPECT_GE(std::stoi(held.Header("Retry-After")), 1);
    EXPECT_LE(std::stoi(held.Header("Retry-After")), backend::kDefaultRecoveryWindowSeconds);
}

TEST(HttpServer, WrongSessionTicketsAreThrottledPerAddressBeforeTheServiceSeesThem)
{
    auto settings = QuickSettings();
    // A burst of three, earned back at one a minute, so the refusals below hold as long as the
    // test takes less than that.
    settings.failedTicketsPerAddress = RateLimit{1, 3};
    ServerRig rig(settings);
    rig.Start();
    const std::string ticket = rig.SignIn("ticket-owner");
    // A right ticket spends nothing: after this call there is still room for three wrong ones.
    EXPECT_EQ(rig.Send(Post("GetUserInventory", "{}", ticket)).status, 200u);

    for (int i = 0; i < 3; ++i) {
        // Each guess differs, so what they have in common, and what is counted, is the address.
        const auto guess = rig.Send(Post("GetUserInventory", "{}", "00ff" + std::to_string(i)));
        EXPECT_EQ(guess.status, 401u) << i << ": " << guess.body;
    }
    // The allowance is spent: the next call with a ticket is refused unread, the right one too.
    for (const std::string& presented : {std::string("00ff9"), ticket}) {
        const auto held = rig.Send(Post("GetUserInventory", "{}", presented));
        EXPECT_EQ(held.status, 429u) << held.body;
        EXPECT_EQ(held.Error(), "TooManyRequests");
        ASSERT_FALSE(held.Header("Retry-After").empty());
        EXPECT_GE(std::stoi(held.Header("Retry-After")), 1);
    }
    // Signing in carries no ticket and is held only by its own limits.
    EXPECT_EQ(rig.Send(Post("LoginWithAndroidDeviceID", nlohmann::json{{"AndroidDeviceId", "ticket-owner"}}.dump())).status, 200u);

    const std::string metrics = rig.Send(Get("/metrics")).body;
    // Three guesses were answered 401 and two later calls 429. A held call raises the second
    // counter and leaves the first at 3, which shows that its ticket was not checked.
    EXPECT_NE(metrics.find("zephon_session_tickets_refused_total 3"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("zephon_ticket_guesses_throttled_total 2"), std::string::npos) << metrics;
}

TEST(HttpServer, LimitsSignInsPerDeviceAndPerAddressWithRetryAfter)
{
    auto settings = QuickSettings();
    settings.signInPerDevice = RateLimit{1, 2};
    // The call refused for phone-a spends from this allowance too: three tries by phone-a, one by
    // phone-b and one by phone-c make five, so phone-d is the sixth and is held.
    settings.signInPerAddress = RateLimit{1, 5};
    ServerRig rig(settings);
    rig.Start();
    auto login = [&](const std::string& device) {
        return rig.Send(Post("LoginWithAndroidDeviceID", nlohmann::json{{"AndroidDeviceId", device}, {"CreateAccount", true}}.dump()));
    };
    EXPECT_EQ(login("phone-a").status, 200u);
    EXPECT_EQ(login("phone-a").status, 200u);
    const auto third = login("phone-a");
    EXPECT_EQ(third.status, 429u);
    EXPECT_EQ(third.Error(), "TooManyRequests");
    EXPECT_GE(std::stoi(third.Header("Retry-After")), 1);

    // Other devices from the same address go on until the address's own limit.
    EXPECT_EQ(login("phone-b").status, 200u);
    EXPECT_EQ(login("phone-c").status, 200u);
    const auto overAddress = login("phone-d");
    EXPECT_EQ(overAddress.status, 429u);
    // phone-d has not signed in before, so its own allowance is untouched; the text must name the
    // limit that did hold it.
    EXPECT_NE(overAddress.body.find("address"), std::string::npos);
    // Calls other than sign-ins are not limited.
    EXPECT_EQ(rig.Send(Get("/healthz")).status, 200u);
}

TEST(HttpServer, CountsPerDeviceOnlyTheIdsTheServiceWouldTake)
{
    auto settings = QuickSettings();
    // With room for one sign-in per device, an id that is counted gets 429 on its second try.
    // Three answers of 400 in a row therefore show that the long id was not counted.
    settings.signInPerDevice = RateLimit{1, 1};
    ServerRig rig(settings);
    rig.Start();
    auto login = [&](const std::string& device) {
        return rig.Send(Post("LoginWithAndroidDeviceID", nlohmann::json{{"AndroidDeviceId", device}, {"CreateAccount", true}}.dump()));
    };
    // An id one character over the service's limit is refused each time, and never takes a bucket.
    const std::string tooLong(257, 'x');
    for (int i = 0; i < 3; ++i) {
        const auto reply = login(tooLong);
        EXPECT_EQ(reply.status, 400u) << reply.body;
        EXPECT_EQ(reply.Error(), "InvalidRequest") << reply.body;
    }
    // The longest id it takes is counted as any other.
    const std::string longest(256, 'x');
    EXPECT_EQ(login(longest).status, 200u);
    EXPECT_EQ(login(longest).status, 429u);
}

TEST(HttpServer, ReportsReadinessAndMetrics)
{
    ServerRig rig;
    rig.Start();
    EXPECT_EQ(rig.Send(Get("/readyz")).status, 200u);
    const std::string ticket = rig.SignIn("device-3");
    // The reply is not checked: the refused purchase is there to raise the counters read below.
    // They are expected at exactly 1, so another sign-in or purchase in this test would change
    // them.
    rig.Send(Post("PurchaseItem", R"({"ItemId":"NOPE","VirtualCurrency":"CN","Price":1})", ticket));
    const auto metrics = rig.Send(Get("/metrics"));
    ASSERT_EQ(metrics.status, 200u);
    // Matches the start of the value, so parameters such as a charset may follow.
    EXPECT_EQ(metrics.Header("Content-Type").rfind("text/plain", 0), 0u);
    for (const char* expected : {
             "zephon_requests_total{operation=\"LoginWithAndroidDeviceID\"} 1",
             "zephon_errors_total{operation=\"PurchaseItem\",code=\"ItemNotFound\"} 1",
             "zephon_request_duration_seconds_count{operation=\"PurchaseItem\"} 1",
             "zephon_purchases_total{kind=\"virtual_currency\",outcome=\"refused\",reason=\"ItemNotFound\"} 1",
             "zephon_db_pool_connections{state=\"capacity\"}",
         })
        EXPECT_NE(metrics.body.find(expected), std::string::npos) << expected << "\n" << metrics.body;
    // At least the asking connection is open; earlier ones may still be closing on the server's side.
    const auto gauge = metrics.body.find("\nzephon_open_connections ");
    ASSERT_NE(gauge, std::string::npos);
    // 25 is the length of the text searched for, newline and trailing space included, so the
    // number starts there. Change the two together.
    EXPECT_GE(std::stoi(metrics.body.substr(gauge + 25)), 1);
}

TEST(HttpServer, FinishesRequestsInFlightOnShutdownAndStopsAccepting)
{
    ServerRig rig;
    std::mutex mutex;
    // The handler uses these locals by reference, so the slow request has to be over before the
    // test returns.
    std::condition_variable changed;
    bool entered = false, release = false;
    rig.router().Add(http::verb::get, "/slow", Route{"slow", true, [&](const HttpRequest&, const RequestContext&) {
                                                        std::unique_lock lock(mutex);
                                                        entered = true;
                                                        changed.notify_all();
                                                        // Waiting gives up the mutex, so the test can take
                                                        // it to see entered and to set release. The
                                                        // predicate also covers a release that was set
                                                        // before the wait began.
                                                        changed.wait(lock, [&] { return release; });
                                                        return RouteReply{200, "{}", "application/json", {}, {}};
                                                    }});
    const auto port = rig.Start();
    RawClient idle(port);
    RawClient busy(port);
    // Exchange blocks until the handler is let go, so it needs its own thread. A deferred task
    // would not start until get(), and the wait for entered would never end.
    auto answered = std::async(std::launch::async, [&] { return busy.Exchange(Get("/slow")); });
    {
        std::unique_lock lock(mutex);
        // Shutdown may start once the request is inside its handler; any earlier, it might find no
        // request in flight.
        changed.wait(lock, [&] { return entered; });
    }
    // Also on its own thread, because the handler is still held and the release comes further
    // down.
    auto stopped = std::async(std::launch::async, [&] { rig.server().Shutdown(std::chrono::milliseconds(5000)); });
    // Checked before the release, so an idle connection must be closed without waiting for the
    // busy one.
    EXPECT_TRUE(idle.ClosedByServer());
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    const auto reply = answered.get();
    EXPECT_EQ(reply.status, 200u);
    EXPECT_EQ(reply.Header("Connection"), "close");
    // Waits for Shutdown to return, so the connection attempt below meets a server that has
    // stopped.
    stopped.get();
    EXPECT_THROW(RawClient{port}, boost::system::system_error);
}

} // namespace
} // namespace server::testing
