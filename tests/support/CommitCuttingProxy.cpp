#include "CommitCuttingProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

namespace testsupport {
namespace {

// The statement's text as the client sends it (a Parse or Query message ends it with a NUL), and
// the server's answer naming the command it completed: the same bytes.
constexpr std::string_view kCommit{"COMMIT\0", 7};
constexpr int kPollMs = 50;

bool SendAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

int ConnectLoopback(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether a stream's last bytes (tail, kept across reads so a split word is still seen) and the
// new ones hold the COMMIT; tail becomes the end of the two.
bool Holds(std::string& tail, const char* data, std::size_t size)
{
    tail.append(data, size);
    const bool found = tail.find(kCommit) != std::string::npos;
    if (tail.size() > kCommit.size()) tail.erase(0, tail.size() - kCommit.size());
    return found;
}

// What a server stopped by its administrator sends before it closes a session: an ErrorResponse,
// severity FATAL, SQLSTATE 57P01.
std::string ShutdownFarewell()
{
    std::string fields;
    for (const auto& [code, text] : {std::pair{'S', "FATAL"}, std::pair{'V', "FATAL"}, std::pair{'C', "57P01"},
                                     std::pair{'M', "terminating connection due to administrator command"}}) {
        fields.push_back(code);
        fields += text;
        fields.push_back('\0');
    }
    fields.push_back('\0');
    const auto length = static_cast<std::uint32_t>(fields.size() + 4);
    std::string message(1, 'E');
    for (int shift = 24; shift >= 0; shift -= 8) message.push_back(static_cast<char>((length >> shift) & 0xFF));
    return message + fields;
}

} // namespace

std::unique_ptr<CommitCuttingProxy> CommitCuttingProxy::Start(std::uint16_t targetPort, std::string* error)
{
    std::unique_ptr<CommitCuttingProxy> proxy(new CommitCuttingProxy());
    proxy->target_ = targetPort;
    proxy->listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (proxy->listener_ < 0 || ::bind(proxy->listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(proxy->listener_, 64) != 0
        || ::getsockname(proxy->listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        *error = std::string("the relay cannot listen on loopback: ") + std::strerror(errno);
        return nullptr;
    }
    proxy->port_ = ntohs(address.sin_port);
    proxy->acceptor_ = std::thread([p = proxy.get()] { p->Accept(); });
    return proxy;
}

CommitCuttingProxy::~CommitCuttingProxy()
{
    stopping_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    if (listener_ >= 0) ::close(listener_);
    std::lock_guard lock(relaysMutex_);
    for (auto& relay : relays_) relay.join();
}

void CommitCuttingProxy::Accept()
{
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, kPollMs) <= 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        std::lock_guard lock(relaysMutex_);
        relays_.emplace_back([this, client] { Relay(client); });
    }
}

void CommitCuttingProxy::Relay(int client)
{
    const int server = ConnectLoopback(target_);
    if (server < 0) {
        ::close(client);
        return;
    }
    // Set once this connection's COMMIT went through while the relay was armed: from then on the
    // server's answers are held back until its answer to the COMMIT, which ends the connection.
    bool cutting = false;
    std::string clientTail;
    std::string held;
    char buffer[16384];
    while (!stopping_) {
        pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(ends, 2, kPollMs) <= 0) continue;
        if (ends[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            const auto size = static_cast<std::size_t>(n);
            if (!cutting && Holds(clientTail, buffer, size) && armed_.exchange(false)) cutting = true;
            if (!SendAll(server, buffer, size)) break;
        }
        if (ends[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            const auto size = static_cast<std::size_t>(n);
            if (cutting) {
                held.append(buffer, size);
                const std::size_t commit = held.find(kCommit);
                if (commit == std::string::npos) continue;
                // The server committed. The client gets every answer up to the COMMIT's, then
                // the farewell of a server shutting down in place of the pipeline's end.
                held.resize(commit + kCommit.size());
                held += ShutdownFarewell();
                SendAll(client, held.data(), held.size());
                ++cuts_;
                break;
            }
            if (!SendAll(client, buffer, size)) break;
        }
    }
    ::close(server);
    ::close(client);
}

} // namespace testsupport
