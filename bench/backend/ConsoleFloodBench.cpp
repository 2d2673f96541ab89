// The game's latency while the operators' console is flooded with sign-ins. Each console sign-in
// is an Argon2id check (64 MiB, a good part of a second); they run on a small pool of their own,
// so the game's calls should not notice. Measures GetUserInventory over HTTP, quiet and then
// under a flood of parallel sign-ins on the console's listener (each client sending its next as
// soon as it is answered, or after the Retry-After of a refusal), and prints both medians and
// p99s, their ratio, and how the flood's sign-ins were answered. Exits 1 when the median under
// the flood is over 1.2 times the quiet one. Not a test: run it by hand (see README).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "backend/Service.h"
#include "backend/console/OperatorConsole.h"
#include "server/ConsoleRoutes.h"
#include "server/HttpServer.h"
#include "server/Metrics.h"
#include "server/ServiceRoutes.h"
#include "tests/support/TempDirectory.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "ZA01";
constexpr const char* kPassword = "a long operator password";

struct Options {
    int calls = 20000;
    int gameClients = 4;
    int flood = 24;
};

std::filesystem::path Content(const char* relative) { return std::filesystem::path(ZEPHON_CONTENT_DIR) / relative; }

// One keep-alive connection, sending request after request.
class Client {
public:
    explicit Client(std::uint16_t port)
        : socket_(io_)
    {
        socket_.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    }
    http::response<http::string_body> Send(http::request<http::string_body> request)
    {
        request.set(http::field::host, "127.0.0.1");
        request.keep_alive(true);
        request.prepare_payload();
        http::write(socket_, request);
        http::response<http::string_body> response;
        http::read(socket_, buffer_, response);
        return response;
    }

private:
    asio::io_context io_;
    tcp::socket socket_;
    beast::flat_buffer buffer_;
};

http::request<http::string_body> GameCall(const char* operation, std::string body, const std::string& ticket)
{
    http::request<http::string_body> request{http::verb::post, std::string("/v1/") + operation, 11};
    request.set(http::field::content_type, "application/json");
    request.set("X-Title-Id", kTitle);
    if (!ticket.empty()) request.set("X-Session-Ticket", ticket);
    request.body() = std::move(body);
    return request;
}

// Latencies of GetUserInventory, in microseconds, from several clients at once.
std::vector<double> MeasureGame(std::uint16_t port, const std::string& ticket, const Options& o)
{
    std::vector<std::vector<double>> perClient(o.gameClients);
    std::vector<std::thread> clients;
    for (int c = 0; c < o.gameClients; ++c) {
        clients.emplace_back([&, c] {
            Client client(port);
            for (int i = 0; i < o.calls / o.gameClients; ++i) {
                const auto start = Clock::now();
                const auto reply = client.Send(GameCall("GetUserInventory", "{}", ticket));
                const auto took = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
                if (reply.result_int() != 200) {
                    std::fprintf(stderr, "GetUserInventory answered %u\n", reply.result_int());
                    std::exit(2);
                }
                perClient[c].push_back(took);
            }
        });
    }
    for (auto& t : clients) t.join();
    std::vector<double> all;
    for (auto& v : perClient) all.insert(all.end(), v.begin(), v.end());
    std::sort(all.begin(), all.end());
    return all;
}

double Quantile(const std::vector<double>& sorted, double q)
{
    return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * sorted.size()))];
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (value <= 0) return std::fprintf(stderr, "usage: %s [--calls N] [--game-clients N] [--flood N]\n", argv[0]), 2;
        if (flag == "--calls") o.calls = value;
        else if (flag == "--game-clients") o.gameClients = value;
        else if (flag == "--flood") o.flood = value;
        else return std::fprintf(stderr, "unknown flag %s\n", flag.c_str()), 2;
    }

    testsupport::TempDirectory folder("zephon-console-flood");
    backend::ServiceSettings s;
    s.databaseUrl = (folder.path() / "bench.sqlite3").string();
    s.titleFile = Content("title/catalog.json");
    s.googlePlayPublicKeyFile = Content("keys/sandbox-store-public.pem");
    s.appStorePublicKeyFile = Content("keys/sandbox-store-public.pem");
    s.packageName = "com.zephonarena.game";
    std::string error;
    auto service = backend::Service::Create(s, &error);
    if (!service) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
    auto console = backend::console::OperatorConsole::Create(*service, {});
    if (!console->AddOperator("flood", backend::console::Role::Viewer, kPassword, &error))
        return std::fprintf(stderr, "%s\n", error.c_str()), 1;

    server::ServerSettings settings;
    settings.titleIds = {kTitle};
    settings.requestLog = false;
    // Each listener counts into its own metrics, which outlive the server.
    server::Metrics metrics;
    server::Metrics consoleMetrics;
    server::HttpServer httpServer(settings);
    server::Router game;
    server::AddServiceRoutes(game, *service, metrics, settings);
    server::Router consoleRoutes;
    server::AddConsoleRoutes(consoleRoutes, *console, ZEPHON_CONSOLE_PAGES);
    const auto gamePort = httpServer.Listen("127.0.0.1", 0, game, metrics, &error);
    const auto consolePort = httpServer.Listen("127.0.0.1", 0, consoleRoutes, consoleMetrics, &error);
    if (!gamePort || !consolePort) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
    httpServer.Start();

    std::string ticket;
    {
        Client client(*gamePort);
        const auto reply = client.Send(GameCall("LoginWithAndroidDeviceID", R"({"AndroidDeviceId":"flood-bench","CreateAccount":true})", ""));
        ticket = nlohmann::json::parse(reply.body()).value("SessionTicket", "");
    }
    MeasureGame(*gamePort, ticket, Options{200, o.gameClients, 0}); // warm up
    const auto quiet = MeasureGame(*gamePort, ticket, o);

    std::atomic<bool> stop{false};
    std::atomic<int> signedIn{0}, busy{0}, other{0};
    std::vector<std::thread> flood;
    const std::string body = nlohmann::json{{"name", "flood"}, {"password", kPassword}}.dump();
    for (int f = 0; f < o.flood; ++f) {
        flood.emplace_back([&] {
            while (!stop) {
                Client client(*consolePort);
                http::request<http::string_body> request{http::verb::post, "/console/api/session", 11};
                request.set(http::field::content_type, "application/json");
                request.set(http::field::origin, "http://127.0.0.1");
                request.body() = body;
                const auto reply = client.Send(request);
                const unsigned status = reply.result_int();
                (status == 200 ? signedIn : status == 503 ? busy : other)++;
                // A refused sign-in comes back after the wait it was told, as the page's would.
                if (status == 503) std::this_thread::sleep_for(std::chrono::seconds(std::atoi(std::string(reply["Retry-After"]).c_str())));
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto start = Clock::now();
    const auto loud = MeasureGame(*gamePort, ticket, o);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    stop = true;
    for (auto& t : flood) t.join();
    httpServer.Shutdown(std::chrono::milliseconds(2000));

    const double ratio = Quantile(loud, 0.5) / std::max(1.0, Quantile(quiet, 0.5));
    std::printf("GetUserInventory quiet:      p50 %8.0f us  p99 %8.0f us\n", Quantile(quiet, 0.5), Quantile(quiet, 0.99));
    std::printf("GetUserInventory under flood: p50 %8.0f us  p99 %8.0f us  (%d parallel console sign-ins)\n",
                Quantile(loud, 0.5), Quantile(loud, 0.99), o.flood);
    std::printf("median ratio %.2f (goal: at most 1.20)\n", ratio);
    std::printf("console sign-ins while measuring: %d signed in, %d refused busy (503), %d other; %.1f s\n", signedIn.load(),
                busy.load(), other.load(), seconds);
    return ratio <= 1.2 ? 0 : 1;
}
