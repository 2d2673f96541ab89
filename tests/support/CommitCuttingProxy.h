// A TCP relay between a test's client and its PostgreSQL server that can, once, let a COMMIT
// through and then end the session as a server being shut down does: the client reads the
// answers up to the COMMIT's, then a FATAL farewell instead of the end of its pipeline, and the
// connection closes. The transaction is committed and the client cannot be sure of it: what a
// fast restart of the database does to a commit, reproduced at will.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class CommitCuttingProxy {
public:
    // Listens on a free loopback port and relays every connection to 127.0.0.1:targetPort; null
    // with a message when it cannot listen.
    static std::unique_ptr<CommitCuttingProxy> Start(std::uint16_t targetPort, std::string* error);
    ~CommitCuttingProxy();
    CommitCuttingProxy(const CommitCuttingProxy&) = delete;
    CommitCuttingProxy& operator=(const CommitCuttingProxy&) = delete;

    std::uint16_t port() const { return port_; }
    // The next COMMIT any client sends is relayed; once the server has answered it, that
    // connection gets the farewell and is closed on both sides.
    void CutAfterNextCommit() { armed_ = true; }
    // How many connections were ended so (each after its server had answered the COMMIT).
    int cuts() const { return cuts_; }

private:
    CommitCuttingProxy() = default;
    void Accept();
    void Relay(int client);

    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::uint16_t target_ = 0;
    std::atomic<bool> armed_{false};
    std::atomic<int> cuts_{0};
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::mutex relaysMutex_;
    std::vector<std::thread> relays_;
};

} // namespace testsupport
