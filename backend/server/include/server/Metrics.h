// One listener's counters, in the Prometheus text format for GET /metrics. Operation and reason
// labels come from fixed sets (routes, error codes), never from what a client sends.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "backend/Service.h"

namespace server {

class Metrics {
public:
    // One answered request: its operation (route name), status, error code (empty on success).
    void RecordRequest(std::string_view operation, unsigned status, std::string_view errorCode,
                       std::chrono::nanoseconds latency);
    // A purchase's outcome: kind is "virtual_currency" or "store"; reason empty when granted.
    void RecordPurchase(std::string_view kind, std::string_view refusalReason);

    void ConnectionOpened()
    {
        ++openConnections_;
        ++acceptedConnections_;
    }
    void ConnectionClosed() { --openConnections_; }
    // An accept that failed (out of file descriptors, most often).
    void AcceptFailed() { ++acceptErrors_; }
    // A call whose session ticket the service refused, and one refused unread because its
    // address had already presented too many wrong tickets.
    void TicketRefused() { ++ticketsRefused_; }
    void TicketGuessThrottled() { ++ticketGuessesThrottled_; }
    // A request whose log line was dropped because the log's reader fell behind.
    void LogLineDropped() { ++logLinesDropped_; }
    std::int64_t OpenConnections() const { return openConnections_; }

    std::string Render(const backend::Service::PoolUse& pool) const;

    static constexpr std::array<double, 12> kLatencyBuckets{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                            0.05,   0.1,   0.25,   0.5,   1.0,  2.5};

private:
    struct Histogram {
        std::array<std::uint64_t, kLatencyBuckets.size()> buckets{};
        std::uint64_t count = 0;
        double sum = 0;
    };
    // One operation's counters, found by its name once per request.
    struct Operation {
        std::uint64_t requests = 0;
        std::map<unsigned, std::uint64_t> byStatus;
        std::map<std::string, std::uint64_t, std::less<>> errors; // by code
        Histogram latency;
    };

    mutable std::mutex mutex_;
    std::map<std::string, Operation, std::less<>> operations_;
    std::map<std::pair<std::string, std::string>, std::uint64_t, std::less<>> purchases_; // kind, reason
    std::atomic<std::int64_t> openConnections_{0};
    std::atomic<std::uint64_t> acceptedConnections_{0};
    std::atomic<std::uint64_t> acceptErrors_{0};
    std::atomic<std::uint64_t> logLinesDropped_{0};
    std::atomic<std::uint64_t> ticketsRefused_{0};
    std::atomic<std::uint64_t> ticketGuessesThrottled_{0};
};

} // namespace server
