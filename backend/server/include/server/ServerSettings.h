// What the server program is told: where to listen, how to talk TLS, which database and keys
// the service uses, and the limits it holds clients to. From flags, a config file and
// ZEPHON_SERVER_* variables, in that order of precedence.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct RateLimit {
    // Requests allowed per minute on average, and how many may come at once; 0 turns it off.
    double perMinute = 0;
    double burst = 0;
};

struct ServerSettings {
    std::string listenAddress = "127.0.0.1";
    std::uint16_t port = 8080;
    // Both or neither: with them the listener speaks TLS only.
    std::string tlsCertificateFile;
    std::string tlsKeyFile;

    // Values for the service, by the names of its settings ("backend.database", ...).
    std::map<std::string, std::string, std::less<>> serviceValues;
    std::string contentDir;

    int ioThreads = 2;
    int workerThreads = 8;
    // Threads for the calls that wait for a change (the versus queue's and match's long polls),
    // apart from the workers, so that waiting players never hold up anyone's purchase; at most
    // as many more such calls queue for them before one is refused with 503.
    int longPollThreads = 256;
    std::size_t longPollQueue = 4096;
    std::vector<std::string> titleIds;
    // Peers whose X-Forwarded-For names the real client (the load balancer).
    std::vector<std::string> trustedProxies;

    std::size_t bodyLimit = 64 * 1024;
    std::size_t headerLimit = 8 * 1024;
    std::chrono::milliseconds idleTimeout{60'000};
    std::chrono::milliseconds headerTimeout{10'000};
    std::chrono::milliseconds bodyTimeout{10'000};
    std::chrono::milliseconds writeTimeout{10'000};
    std::chrono::milliseconds shutdownDeadline{10'000};

    RateLimit signInPerAddress{600, 100};
    RateLimit signInPerDevice{30, 10};
    // Wrong session tickets one client address may present: guessing tickets costs the guesser,
    // and the database never sees a guess from an address that has spent its allowance.
    RateLimit failedTicketsPerAddress{60, 20};

    // The operators' console: off unless a port is given (0: any free port).
    int consolePort = -1;
    std::string consoleReadyFile;
    // The console's built pages.
    std::string consoleDir;

    // `zephon-backend operator add NAME --role ROLE`: make an operator instead of serving.
    struct OperatorAdd {
        bool requested = false;
        std::string name;
        std::string role = "viewer";
    } operatorAdd;

    bool requestLog = true;
    // Written with the bound port once the server listens (for scripts and tests).
    std::string readyFile;
};

struct ParsedServerSettings {
    ServerSettings settings;
    // Set when the program should stop at once (help shown, or a bad setting): its exit code.
    std::optional<int> exitCode;
};

ParsedServerSettings ParseServerSettings(const std::vector<std::string>& args);

} // namespace server
