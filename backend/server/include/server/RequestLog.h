// One structured line per answered request on standard output: request id, client, route,
// operation, status, error code and latency. Headers and bodies are never written, so no
// session ticket, receipt or signature reaches the log.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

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

// Lines are queued and written by a thread of the log's own, so a reader that stops reading
// (a full pipe) stalls only that thread: once the queue holds maxQueuedBytes, new lines are
// dropped and counted instead of waiting.
class RequestLog {
public:
    static constexpr std::size_t kDefaultQueuedBytes = 1024 * 1024;

    explicit RequestLog(bool enabled, int fd = 1, std::size_t maxQueuedBytes = kDefaultQueuedBytes);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    // Queues the entry's line; false when the queue was full and the line was dropped.
    bool Write(const RequestLogEntry& entry);

    // Waits until every queued line is written, or the time is up; true when all were.
    bool Flush(std::chrono::milliseconds within = std::chrono::seconds(5));

    std::uint64_t DroppedLines() const { return dropped_; }

private:
    void WriteQueued();
    bool WriteAll(std::string_view bytes);

    const bool enabled_;
    const int fd_;
    const std::size_t maxQueuedBytes_;
    std::mutex mutex_;
    std::condition_variable wake_;    // the writer waits on it for lines
    std::condition_variable drained_; // Flush waits on it for an empty queue
    std::string queued_;
    bool writing_ = false;
    bool stopping_ = false;
    std::atomic<std::uint64_t> dropped_{0};
    std::thread writer_;
};

} // namespace server
