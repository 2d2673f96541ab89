// scripts/serve.sh as it runs the deployment on this machine: PostgreSQL, two servers and
// HAProxy in front. The balancer keeps the servers' counters and smuggled requests to itself,
// and a server that dies is started again while the other goes on serving.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "PostgresServer.h"
#include "ServerRig.h"

// POSIX leaves it to the program to declare this variable. It is handed to posix_spawn so that the
// script inherits the test's environment.
extern char** environ;

namespace server::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A file that is missing or cannot be opened reads as an empty string. The polling below relies on
// this while the script has not yet written its log or pid files.
std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Tries to bind the port on loopback and lets go of it on return. The answer holds for that moment
// only; nothing reserves the port until the script takes it.
bool PortFree(std::uint16_t port)
{
    asio::io_context io;
    tcp::acceptor acceptor(io);
    beast::error_code ec;
    acceptor.open(tcp::v4(), ec);
    if (!ec) acceptor.bind(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
    return !ec;
}

// HTTP/1.1 on a fresh connection; status 0 when nothing answered.
HttpReply Ask(std::uint16_t port, http::request<http::string_body> request)
{
    // A refused connection throws in RawClient's constructor, while a connection that breaks
    // before a full answer returns status 0 from Receive. Both end up as 0, which the test reads
    // as a server that is down.
    try {
        return RawClient(port).Exchange(std::move(request));
    } catch (const std::exception&) {
        return HttpReply{};
    }
}

template <class Done>
bool WaitFor(Done done, std::chrono::seconds limit)
{
    for (const auto until = Clock::now() + limit; Clock::now() < until;) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // One last check after the deadline catches a condition that came true during the final sleep.
    return done();
}

// The script in a folder of its own, on ports nothing else holds; stopped with SIGTERM.
class ServeScript {
public:
    bool Start(std::string* error)
    {
        std::mt19937 random(std::random_device{}());
        for (int attempt = 0; attempt < 50 && port_ == 0; ++attempt) {
            const auto base = static_cast<std::uint16_t>(std::uniform_int_distribution<int>(20'000, 40'000)(random));
            // The balancer takes base and the servers base + 1 and base + 2, as balancer() and
            // server() assume; base + 100 must be free too. A base of 25'000 needs 25'000, 25'001,
            // 25'002 and 25'100.
            if (PortFree(base) && PortFree(base + 1) && PortFree(base + 2) && PortFree(base + 100)) port_ = base;
        }
        const auto state = folder_.path() / "state";
        // Under root the database runs as postgres, which must reach its folder through ours.
        std::filesystem::permissions(folder_.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read
                                         | std::filesystem::perms::group_exec | std::filesystem::perms::others_read
                                         | std::filesystem::perms::others_exec);
        std::vector<std::string> argv{"/bin/bash", ZEPHON_SERVE_SCRIPT, "--servers", "2", "--port", std::to_string(port_),
                                      "--program", ZEPHON_BACKEND_PROGRAM, "--dir", state.string()};
        // posix_spawn takes an array of mutable pointers that ends in a null one. They point into
        // the strings of argv, which must stay unchanged until the call.
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        // The actions run in the order they were added, so standard error joins the log only
        // because standard output was opened on it first.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        const int rc = ::posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            *error = "cannot run the script";
            // After a failed spawn the pid has no defined value. Resetting it keeps Running() and
            // the destructor from acting on an unrelated process.
            pid_ = -1;
            return false;
        }
        // The wait also ends when the script exits early, so Running() is asked once more to tell
        // that from success. The searched text has to match the line that serve.sh prints when the
        // balancer is up.
        if (!WaitFor([&] { return !Running() || ReadFile(log()).find("serve.sh: HAProxy on") != std::string::npos; },
                     std::chrono::seconds(90))
            || !Running()) {
            *error = "serve.sh did not come up:\n" + ReadFile(log());
            return false;
        }
        return true;
    }
    ~ServeScript()
    {
        // Runs before the members are destroyed, so the script is told to stop before its folder
        // is removed.
        if (Running()) Stop();
    }
    bool Running()
    {
        if (pid_ <= 0) return false;
        int status = 0;
        // WNOHANG returns at once, with 0 while the script is alive. When it has exited, this call
        // reaps it, and the pid is forgotten because the system may give the number to another
        // process.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        return true;
    }
    bool Stop()
    {
        ::kill(pid_, SIGTERM);
        const bool stopped = WaitFor([&] { return !Running(); }, std::chrono::seconds(60));
        if (!stopped) ::kill(pid_, SIGKILL);
        return stopped;
    }
    std::uint16_t balancer() const { return port_; }
    // Servers count from 1, since an index of 0 would give the balancer's port.
    std::uint16_t server(int i) const { return static_cast<std::uint16_t>(port_ + i); }
    pid_t ServerPid(int i) const
    {
        // The script keeps this file in its state folder. While it is missing, the result is 0.
        return static_cast<pid_t>(std::atoi(ReadFile(folder_.path() / "state" / ("server-" + std::to_string(i) + ".pid")).c_str()));
    }
    std::filesystem::path log() const { return folder_.path() / "serve.log"; }

private:
    testsupport::TempDirectory folder_{"zephon-serve"};
    std::uint16_t port_ = 0;
    pid_t pid_ = -1;
};

TEST(ServeScript, KeepsCountersAndSmuggledRequestsOffTheBalancerAndRestartsADeadServer)
{
    if (!std::filesystem::exists("/usr/sbin/haproxy") && !std::filesystem::exists("/usr/bin/haproxy"))
        GTEST_SKIP() << "haproxy is not installed (scripts/install-deps.sh installs it)";
    if (!std::filesystem::exists(testsupport::PostgresBinDirectory() / "initdb"))
        GTEST_SKIP() << "PostgreSQL 15 is not installed (scripts/install-deps.sh installs it)";
    ServeScript serve;
    std::string error;
    ASSERT_TRUE(serve.Start(&error)) << error;

    // The players' port answers the game, not the operators' counters; each server does.
    EXPECT_EQ(Ask(serve.balancer(), Get("/healthz")).status, 200u);
    EXPECT_EQ(Ask(serve.balancer(), Get("/metrics")).status, 404u);
    // With a query string the target is no longer exactly /metrics, so the balancer has to match
    // the path alone.
    EXPECT_EQ(Ask(serve.balancer(), Get("/metrics?x=1")).status, 404u);
    EXPECT_EQ(Ask(serve.server(1), Get("/metrics")).status, 200u);

    // A request hidden in the body of one whose length cannot be known is never answered.
    for (const char* coding : {"gzip", "chunked, identity", "gzip, chunked, gzip", "xchunked"}) {
        RawClient client(serve.balancer());
        client.SendBytes(std::string("POST /v1/GetUserInventory HTTP/1.1\r\nHost: x\r\nX-Title-Id: ZA01\r\nTransfer-Encoding: ")
                         + coding + "\r\n\r\nGET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
        const auto reply = client.Receive();
        EXPECT_EQ(reply.status, 400u) << coding << ": " << reply.body;
        // Closing the connection matters as much as the 400: on an open one, the remaining bytes
        // could be read as the next request.
        EXPECT_TRUE(client.ClosedByServer()) << coding;
    }

    // Server 1 dies: the balancer goes on answering, and the script starts the server again.
    const pid_t first = serve.ServerPid(1);
    // A pid of 0 would make kill signal the test's own process group, so a missing pid file has to
    // stop the test here.
    ASSERT_GT(first, 0);
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    EXPECT_TRUE(WaitFor([&] { return Ask(serve.server(1), Get("/healthz")).status == 0; }, std::chrono::seconds(10)));
    // Five requests in a row must succeed, so the balancer may not hand the dead server's failure
    // to a player.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Ask(serve.balancer(), Get("/healthz")).status, 200u) << i;
    EXPECT_TRUE(serve.Running()) << ReadFile(serve.log());
    EXPECT_TRUE(WaitFor([&] { return Ask(serve.server(1), Get("/readyz")).status == 200; }, std::chrono::seconds(30)))
        << ReadFile(serve.log());
    // The new pid and the log line show that the script started another process.
    EXPECT_NE(serve.ServerPid(1), first);
    EXPECT_NE(ReadFile(serve.log()).find("serve.sh: server 1 started again"), std::string::npos) << ReadFile(serve.log());

    EXPECT_TRUE(serve.Stop()) << ReadFile(serve.log());
}

} // namespace
} // namespace server::testing
