// The console's listener through real HTTP: every answer, refusals included, carries the page
// safety headers, and sign-ins (slow, memory-hungry password checks) wait on a pool of their
// own that refuses the overflow instead of taking the game's workers.
#include <future>

#include "ServerRig.h"
#include "backend/console/OperatorConsole.h"
#include "server/ConsoleRoutes.h"
#include "server/WorkerPool.h"

namespace server::testing {
namespace {

// Checks a worker pool on its own, then the console's answers over HTTP, then a pool attached to a
// route. The pool tests reach the full state without sleeping: a job fulfils one promise once it
// runs, then blocks on a shared future until the test lets it go. The console tests share a
// fixture that opens a second listener on the rig's server, with its own router and port, and send
// real requests to it.
TEST(WorkerPool, RunsJobsAndRefusesThoseBeyondItsQueue)
{
    // Declared outside the pool's block because the jobs capture these by reference and may still
    // run while the pool is being destroyed.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> entered;
    std::atomic<int> ran{0};
    {
        // One worker and one queue place: the first job runs, the second waits, the third is
        // refused.
        WorkerPool pool(1, 1);
        ASSERT_TRUE(pool.TryPost([&] {
            entered.set_value();
            released.wait();
            ++ran;
        }));
        // Until the worker has picked up the first job, that job could still fill the queue's only
        // place and the second post would be refused.
        entered.get_future().wait();
        EXPECT_TRUE(pool.TryPost([&] { ++ran; }));
        EXPECT_FALSE(pool.TryPost([&] { ++ran; }));
        release.set_value();
    }
    // Read after the pool is gone: the running job and the queued one make 2, so the queued job
    // must not be dropped on destruction.
    EXPECT_EQ(ran, 2);
}

// Builds an HTTP/1.1 request (11) whose Host has no port, which the sign-in test's own origin has
// to match. The body is tested for emptiness before it is moved from.
http::request<http::string_body> ConsoleCall(http::verb verb, std::string target, std::string body = {})
{
    http::request<http::string_body> request{verb, std::move(target), 11};
    request.set(http::field::host, "127.0.0.1");
    if (!body.empty()) request.set(http::field::content_type, "application/json");
    request.body() = std::move(body);
    return request;
}

class ConsoleListener : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig_.Start();
        console_ = backend::console::OperatorConsole::Create(rig_.service(), {});
        std::string error;
        ASSERT_TRUE(console_->AddOperator("sam", backend::console::Role::Support, "correct horse battery", &error)) << error;
        AddConsoleRoutes(router_, *console_, ZEPHON_CONSOLE_PAGES);
        // Port 0 lets the system choose a free port; the returned one is kept for Send.
        auto port = rig_.server().Listen("127.0.0.1", 0, router_, metrics_, &error);
        ASSERT_TRUE(port) << error;
        port_ = *port;
    }
    HttpReply Send(http::request<http::string_body> request) { return RawClient(port_).Exchange(std::move(request)); }

    // The listener's connections count into it until the server in the rig is gone.
    Metrics metrics_;
    ServerRig rig_;
    std::unique_ptr<backend::console::OperatorConsole> console_;
    Router router_;
    std::uint16_t port_ = 0;
};

TEST_F(ConsoleListener, EveryAnswerRefusalsIncludedCarriesTheSafetyHeaders)
{
    struct Case {
        const char* what;
        http::request<http::string_body> request;
        unsigned status;
    };
    // None of these requests carries a session cookie, hence the 401s. The %2f in the traversal is
    // an encoded slash.
    const Case cases[] = {
        {"the page", ConsoleCall(http::verb::get, "/console/"), 200},
        {"a missing asset", ConsoleCall(http::verb::get, "/console/assets/missing.js"), 404},
        {"a path outside the console", ConsoleCall(http::verb::get, "/etc/passwd"), 404},
        {"a traversal", ConsoleCall(http::verb::get, "/console/assets/..%2f..%2fCMakeLists.txt"), 404},
        {"a page posted to", ConsoleCall(http::verb::post, "/console/", "{}"), 405},
        {"an operation without a session", ConsoleCall(http::verb::get, "/console/api/catalog"), 401},
        {"who is signed in, without a session", ConsoleCall(http::verb::get, "/console/api/session"), 401},
        {"a session asked with PUT", ConsoleCall(http::verb::put, "/console/api/session", "{}"), 405},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto reply = Send(c.request);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        // Looks for the one directive, so the rest of the policy can change without failing here.
        EXPECT_NE(reply.Header("Content-Security-Policy").find("frame-ancestors 'none'"), std::string::npos);
        EXPECT_EQ(reply.Header("X-Frame-Options"), "DENY");
        EXPECT_EQ(reply.Header("X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(reply.Header("Cache-Control"), "no-store");
    }
}

TEST_F(ConsoleListener, SignInTakesOnlyJsonFromTheConsolesOwnOrigin)
{
    const std::string body = R"({"name":"sam","password":"correct horse battery"})";
    auto form = ConsoleCall(http::verb::post, "/console/api/session", body);
    // Replaces the JSON type set by ConsoleCall. The origin is foreign too, so 415 rather than 403
    // shows that the content type decides first.
    form.set(http::field::content_type, "text/plain");
    form.set(http::field::origin, "http://127.0.0.1:1");
    EXPECT_EQ(Send(form).status, 415u);
    // Same valid credentials, now as JSON: only the origin's port 1 differs from the Host, so the
    // 403 comes from the origin.
    auto elsewhere = ConsoleCall(http::verb::post, "/console/api/session", body);
    elsewhere.set(http::field::origin, "http://127.0.0.1:1");
    EXPECT_EQ(Send(elsewhere).status, 403u);
    auto own = ConsoleCall(http::verb::post, "/console/api/session", body);
    own.set(http::field::origin, "http://127.0.0.1");
    const auto signedIn = Send(own);
    EXPECT_EQ(signedIn.status, 200u) << signedIn.body;
    EXPECT_NE(signedIn.Header("Set-Cookie").find("HttpOnly; Secure; SameSite=Strict"), std::string::npos);
}

TEST(ConsoleSignInPool, AFullPoolRefusesWithRetryAfterWhileGameCallsGoOn)
{
    ServerRig rig;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> entered;
    // With no queue places, a single running call fills the pool.
    auto pool = std::make_shared<WorkerPool>(1, 0);
    rig.router().AddPrefix("/slow", Route{"slow", true, [&](const HttpRequest&, const RequestContext&) {
                                              // A promise can be fulfilled only once, so this
                                              // handler must run once; the second call has to be
                                              // refused before reaching it.
                                              entered.set_value();
                                              released.wait();
                                              return RouteReply{};
                                          },
                                          pool});
    rig.Start();
    const std::string ticket = rig.SignIn("device-1");
    // Sent from another thread, since the reply comes only after the release below.
    auto first = std::async(std::launch::async, [&] { return rig.Send(Get("/slow")); });
    entered.get_future().wait();
    const auto refused = rig.Send(Get("/slow"));
    EXPECT_EQ(refused.status, 503u);
    EXPECT_EQ(refused.Header("Retry-After"), "1");
    // The game's own workers are free.
    EXPECT_EQ(rig.Send(Post("GetUserInventory", "{}", ticket)).status, 200u);
    // Must precede the get, which would otherwise wait forever on the blocked handler.
    release.set_value();
    EXPECT_EQ(first.get().status, 200u);
}

} // namespace
} // namespace server::testing
