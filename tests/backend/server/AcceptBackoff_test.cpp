// The accept loop when the process has no file descriptor left: it waits between tries instead
// of spinning on the connection it cannot take, and takes it once a descriptor is free.
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <thread>
#include <vector>

#include "ServerRig.h"

namespace server::testing {
namespace {

int HighestOpenDescriptor()
{
    int highest = 2;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.') highest = std::max(highest, std::atoi(entry->d_name));
        ::closedir(dir);
    }
    return highest;
}

std::uint64_t AcceptErrors(ServerRig& rig)
{
    const std::string text = rig.metrics().Render(backend::Service::PoolUse{});
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(R"(\nzephon_accept_errors_total ([0-9]+))"))) return 0;
    return std::stoull(match[1]);
}

// Takes every file descriptor the process may open, under a lowered limit; gives them back (and
// the limit) when released or gone, whatever the test's outcome.
class AllDescriptorsTaken {
public:
    AllDescriptorsTaken()
    {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit low = saved_;
        low.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, static_cast<rlim_t>(HighestOpenDescriptor() + 64));
        ::setrlimit(RLIMIT_NOFILE, &low);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken_.push_back(fd);
    }
    ~AllDescriptorsTaken() { Release(); }
    // Frees one, for the caller's next descriptor.
    bool SpareOne()
    {
        if (taken_.empty()) return false;
        ::close(taken_.back());
        taken_.pop_back();
        return true;
    }
    void Release()
    {
        for (int fd : taken_) ::close(fd);
        taken_.clear();
        ::setrlimit(RLIMIT_NOFILE, &saved_);
    }

private:
    rlimit saved_{};
    std::vector<int> taken_;
};

TEST(AcceptBackoff, WaitsWhileOutOfDescriptorsAndAcceptsOnceOneIsFree)
{
#if defined(__SANITIZE_ADDRESS__)
    // The undefined-behaviour checks of this build need a descriptor now and then (a pipe to probe
    // memory with), so they fail for want of one; the thread-sanitizer build runs this.
    GTEST_SKIP() << "needs a build without the undefined-behaviour checks (the tsan preset runs it)";
#endif
    ServerRig rig;
    rig.Start();
    // Every thread of the server has started and run once before descriptors run out.
    for (int i = 0; i < 8; ++i) ASSERT_EQ(rig.Send(Get("/readyz")).status, 200u);
    // ...and has closed those connections, whose descriptors would otherwise come free mid-test.
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         rig.metrics().OpenConnections() > 0 && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(rig.metrics().OpenConnections(), 0);
    // Every descriptor taken: the client's socket gets the last one before it connects, so the
    // server can accept nothing from the moment the connection arrives.
    AllDescriptorsTaken descriptors;
    ASSERT_TRUE(descriptors.SpareOne());
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(client, 0);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(rig.port());
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&server), sizeof server), 0);
    const std::string request = "GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(::send(client, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));

    // The server cannot take the connection for a while: it should try now and then, not
    // thousands of times. (Nothing here may need a descriptor, the sanitizers' checks included,
    // so the count is read once they are free again; it only grows while they are not.)
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    descriptors.Release();
    const auto errors = AcceptErrors(rig);
    EXPECT_GE(errors, 1u);
    EXPECT_LE(errors, 20u);

    // Once descriptors are free again, the waiting connection is taken and answered.
    timeval patience{5, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(client, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
    ::close(client);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
}

} // namespace
} // namespace server::testing
