// One structured line per answered request on standard output: request id, client, route,
// operation, status, error code and latency. Headers and bodies are never written, so no
// session ticket, receipt or signature reaches the log.
#pragma once

#include <chrono>
#include <mutex>
#include <string_view>

namespace server {

struct RequestLogEntry {
    std::string_view requestId;
    std::string_view clientAddress;
    std::string_view method;
    std::string_view path;
    std::string_view operation;
    unsigned status = 0;
    std::string_view errorCode;
    std::chrono::nanoseconds latency{};
};

class RequestLog {
public:
    explicit RequestLog(bool enabled)
        : enabled_(enabled)
    {
    }
    void Write(const RequestLogEntry& entry);

private:
    bool enabled_;
    std::mutex mutex_;
};

} // namespace server
