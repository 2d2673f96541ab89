// JSON lines, so that log tools read fields by name; client-chosen text is escaped and cut short.
#include "RequestLog.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace server {

// Turns one entry into one line of JSON on standard output, or does nothing when logging is
// disabled. A single clock reading supplies both the seconds and the milliseconds, and the mutex
// is held only while writing.
void RequestLog::Write(const RequestLogEntry& entry)
{
    if (!enabled_) return;
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);

    nlohmann::ordered_json line;
    line["time"] = fmt::format("{}.{:03}Z", stamp, duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    line["request_id"] = entry.requestId;
    line["client"] = entry.clientAddress;
    line["method"] = entry.method;
    line["path"] = entry.path.substr(0, 200);
    line["operation"] = entry.operation;
    line["status"] = entry.status;
    if (!entry.errorCode.empty()) line["error"] = entry.errorCode;
    // Rounds to whole microseconds: 1,234,567 ns becomes 1.235 ms.
    line["latency_ms"] = std::round(duration<double, std::milli>(entry.latency).count() * 1000) / 1000;
    // The replace handler substitutes invalid UTF-8, where the default strict handler would throw.
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // Text, newline and flush share one lock, so concurrent entries cannot interleave.
    std::lock_guard lock(mutex_);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace server
