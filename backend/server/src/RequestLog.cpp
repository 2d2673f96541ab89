// JSON lines, so that log tools read fields by name; client-chosen text is escaped and cut short.
// A line is built in one buffer, without a document in between: it is written for every request.
#include "server/RequestLog.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>

#include <fmt/format.h>

namespace server {
namespace {

// Appends text as the inside of a JSON string: quotes, backslashes and control characters
// escaped, and every byte that is not part of valid UTF-8 replaced by U+FFFD.
void AppendEscaped(fmt::memory_buffer& out, std::string_view text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            switch (c) {
            case '"': out.append(std::string_view("\\\"")); break;
            case '\\': out.append(std::string_view("\\\\")); break;
            case '\b': out.append(std::string_view("\\b")); break;
            case '\f': out.append(std::string_view("\\f")); break;
            case '\n': out.append(std::string_view("\\n")); break;
            case '\r': out.append(std::string_view("\\r")); break;
            case '\t': out.append(std::string_view("\\t")); break;
            default:
                if (c < 0x20) fmt::format_to(std::back_inserter(out), "\\u{:04x}", c);
                else out.push_back(static_cast<char>(c));
            }
            ++i;
            continue;
        }
        // The length a lead byte announces, and the smallest and largest second byte allowed
        // (no overlong forms, no surrogates, nothing past U+10FFFF).
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) length = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        }
        bool valid = length > 0 && i + length <= size && bytes[i + 1] >= low && bytes[i + 1] <= high;
        for (std::size_t k = 2; valid && k < length; ++k) valid = bytes[i + k] >= 0x80 && bytes[i + k] <= 0xBF;
        if (valid) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out.append(std::string_view("\xEF\xBF\xBD"));
            ++i;
        }
    }
}

void AppendField(fmt::memory_buffer& out, std::string_view name, std::string_view value)
{
    out.push_back(',');
    out.push_back('"');
    out.append(name);
    out.append(std::string_view("\":\""));
    AppendEscaped(out, value);
    out.push_back('"');
}

} // namespace

RequestLog::RequestLog(bool enabled, int fd, std::size_t maxQueuedBytes)
    : enabled_(enabled)
    , fd_(fd)
    , maxQueuedBytes_(maxQueuedBytes)
{
    if (enabled_) writer_ = std::thread([this] { WriteQueued(); });
}

RequestLog::~RequestLog()
{
    if (!writer_.joinable()) return;
    // What is queued still goes out, unless the reader has stopped for good.
    Flush(std::chrono::seconds(2));
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
}

bool RequestLog::Write(const RequestLogEntry& entry)
{
    if (!enabled_) return true;
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[40];
    const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;

    fmt::memory_buffer line;
    line.push_back('{');
    line.append(std::string_view("\"time\":\""));
    line.append(std::string_view(stamp, length));
    fmt::format_to(std::back_inserter(line), ".{:03}Z\"", millis);
    AppendField(line, "request_id", entry.requestId);
    AppendField(line, "client", entry.clientAddress);
    AppendField(line, "method", entry.method);
    AppendField(line, "path", entry.path.substr(0, 200));
    AppendField(line, "operation", entry.operation);
    fmt::format_to(std::back_inserter(line), ",\"status\":{}", entry.status);
    if (!entry.errorCode.empty()) AppendField(line, "error", entry.errorCode);
    const double latencyMs = std::round(duration<double, std::milli>(entry.latency).count() * 1000) / 1000;
    fmt::format_to(std::back_inserter(line), ",\"latency_ms\":{}}}\n", latencyMs);
    {
        std::lock_guard lock(mutex_);
        if (queued_.size() + line.size() > maxQueuedBytes_) {
            ++dropped_;
            return false;
        }
        queued_.append(line.data(), line.size());
    }
    wake_.notify_one();
    return true;
}

bool RequestLog::Flush(std::chrono::milliseconds within)
{
    if (!enabled_) return true;
    std::unique_lock lock(mutex_);
    return drained_.wait_for(lock, within, [this] { return queued_.empty() && !writing_; });
}

void RequestLog::WriteQueued()
{
    std::string batch;
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        if (queued_.empty()) return; // stopping, with nothing left
        if (stopping_) return;       // stopping with lines a stalled reader never took
        batch.swap(queued_);
        queued_.clear();
        writing_ = true;
        lock.unlock();
        WriteAll(batch);
        batch.clear();
        lock.lock();
        writing_ = false;
        if (queued_.empty()) drained_.notify_all();
    }
}

// Writes in pieces no larger than a pipe writes at once, each after poll says there is room, so
// that the writer notices it is being stopped even while the reader takes nothing.
bool RequestLog::WriteAll(std::string_view bytes)
{
    constexpr std::size_t kPiece = 4096;
    while (!bytes.empty()) {
        pollfd ready{fd_, POLLOUT, 0};
        const int polled = ::poll(&ready, 1, 100);
        if (polled < 0 && errno != EINTR) return false;
        if (polled <= 0) {
            std::lock_guard lock(mutex_);
            if (stopping_) return false;
            continue;
        }
        if (ready.revents & (POLLERR | POLLNVAL)) return false;
        const ssize_t n = ::write(fd_, bytes.data(), std::min(bytes.size(), kPiece));
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace server
