// The transport to an online backend (zephon-backend) over HTTP/1.1, or HTTPS with the
// server's certificate verified. Calls run on a network thread of the transport's own, reuse
// kept-alive connections, and are repeated with backoff only where a repeat is safe: reads,
// sign-ins, store receipts (granted once per transaction) and purchases that carry an
// IdempotencyKey.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "backend_client/BackendUrl.h"
#include "backend_client/Transport.h"

namespace backend_client {

struct HttpTransportOptions {
    BackendUrl url;
    // PEM file of the authorities to trust; empty: the system's.
    std::string caFile;
    // Limits of one attempt: connecting (with the TLS handshake), and the whole exchange.
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds attemptTimeout{10000};
    int maxAttempts = 3;
    // Wait before the first repeat; doubled for each later one, with jitter.
    std::chrono::milliseconds backoff{200};
    // The longest Retry-After the transport waits for before it gives up instead.
    std::chrono::milliseconds maxRetryAfter{5000};
    std::size_t maxIdleConnections = 4;
};

class HttpTransport final : public Transport {
public:
    // Null with a message when the TLS set-up (the authorities file) cannot be used.
    static std::unique_ptr<HttpTransport> Create(HttpTransportOptions options, std::string* error);
    // Calls still running complete with ConnectionError.
    ~HttpTransport() override;

    void Send(std::string operation, std::string requestJson, std::string sessionTicket,
              Completion completion) override;
    void SetTitleId(const std::string& titleId) override;

    struct Impl;

private:
    explicit HttpTransport(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> impl_;
};

// Whether an operation may be sent again after an attempt whose outcome is unknown.
bool SafeToRepeat(std::string_view operation, std::string_view requestJson);

} // namespace backend_client
