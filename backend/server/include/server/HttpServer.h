// The HTTP/1.1 server: a few threads read and write every connection (no thread per
// connection), a pool of workers runs the calls that wait on the database, and each listener
// serves its own router and counts into its own metrics, so a port speaks only of itself. TLS
// when the settings name a certificate and key.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "server/Metrics.h"
#include "server/RequestLog.h"
#include "server/Router.h"
#include "server/ServerSettings.h"

namespace server {

class HttpServer {
public:
    explicit HttpServer(const ServerSettings& settings);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Opens a listener serving `router` and counting into `metrics` (both must outlive the
    // server); the bound port (useful with port 0), or nullopt with a message. TLS when the
    // settings carry a certificate.
    std::optional<std::uint16_t> Listen(const std::string& address, std::uint16_t port, const Router& router,
                                        Metrics& metrics, std::string* error);

    // Starts the threads; listeners may be added before or after.
    void Start();

    // Stops accepting, closes idle connections, lets requests in flight finish and answers them
    // with "Connection: close" until `deadline`, then stops. Blocks until done.
    void Shutdown(std::chrono::milliseconds deadline);

    // True from the start of Shutdown on.
    const std::atomic<bool>& draining() const;

    struct Core;

private:
    std::unique_ptr<Core> core_;
};

} // namespace server
