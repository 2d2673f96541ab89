// Each listener counts only its own requests: the game port's /metrics says nothing of the
// operators' console beside it, and the console's says nothing of the game's calls.
#include "ServerRig.h"
#include "backend/console/OperatorConsole.h"
#include "server/ConsoleRoutes.h"

namespace server::testing {
namespace {

TEST(ListenerMetrics, EachPortSpeaksOnlyOfItsOwnRequests)
{
    // The console's listener counts into these until the server is gone, so they outlive it.
    Router consoleRoutes;
    Metrics consoleMetrics;
    ServerRig rig;
    rig.Start();
    auto console = backend::console::OperatorConsole::Create(rig.service(), {});
    AddConsoleRoutes(consoleRoutes, *console, rig.folder());
    AddMetricsRoute(consoleRoutes, rig.service(), consoleMetrics);
    std::string error;
    const auto consolePort = rig.server().Listen("127.0.0.1", 0, consoleRoutes, consoleMetrics, &error);
    ASSERT_TRUE(consolePort) << error;

    // A failed operator sign-in on the console's port, a game sign-in on the game's.
    http::request<http::string_body> signIn{http::verb::post, "/console/api/session", 11};
    signIn.set(http::field::host, "127.0.0.1");
    signIn.set(http::field::content_type, "application/json");
    signIn.body() = R"({"name":"nobody","password":"wrong"})";
    EXPECT_GE(RawClient(*consolePort).Exchange(signIn).status, 400u);
    rig.SignIn("device-metrics");

    const std::string game = rig.Send(Get("/metrics")).body;
    EXPECT_EQ(game.find("console"), std::string::npos) << game;
    EXPECT_NE(game.find("zephon_requests_total{operation=\"LoginWithAndroidDeviceID\"} 1"), std::string::npos) << game;

    const std::string operators = RawClient(*consolePort).Exchange(Get("/metrics")).body;
    EXPECT_NE(operators.find("zephon_requests_total{operation=\"console_"), std::string::npos) << operators;
    EXPECT_EQ(operators.find("LoginWithAndroidDeviceID"), std::string::npos) << operators;
    // No handler runs after this, so the console can go before the server.
    rig.server().Shutdown(std::chrono::milliseconds(2000));
}

} // namespace
} // namespace server::testing
