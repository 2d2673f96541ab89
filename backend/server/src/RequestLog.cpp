// JSON lines, so that log tools read fields by name; client-chosen text is escaped and cut short.
// A line is built in one buffer, without a document in between: it is written for every request.
#include "server/RequestLog.h"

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

void RequestLog::Write(const RequestLogEntry& entry)
{
    if (!enabled_) return;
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
    std::lock_guard lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

} // namespace server
