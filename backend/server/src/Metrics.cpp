// Counters behind one lock: a request takes it once, which costs far less than its database call.
#include "server/Metrics.h"

#include <fmt/format.h>

namespace server {

// Counts requests and purchases in maps and writes them out, with gauges and totals kept elsewhere
// in the class, as Prometheus text. The two Record methods and Render take the same mutex, so a
// scrape never sees a request half counted. Entries appear the first time an operation, status,
// error code or purchase outcome is recorded, so one that has not happened yet has no sample line.
void Metrics::RecordRequest(std::string_view operation, unsigned status, std::string_view errorCode,
                            std::chrono::nanoseconds latency)
{
    // The bucket bounds and the exported sum are in seconds, so the latency is converted once,
    // before the lock is taken.
    const double seconds = std::chrono::duration<double>(latency).count();
    std::lock_guard lock(mutex_);
    // The lookup takes the view as it is; a std::string is built only for an operation not seen
    // before.
    auto found = operations_.find(operation);
    if (found == operations_.end()) found = operations_.emplace(std::string(operation), Operation{}).first;
    Operation& op = found->second;
    ++op.requests;
    // A status seen for the first time starts from zero, because operator[] value-initialises the
    // new counter.
    ++op.byStatus[status];
    if (!errorCode.empty()) {
        auto error = op.errors.find(errorCode);
        if (error == op.errors.end()) error = op.errors.emplace(std::string(errorCode), 0).first;
        ++error->second;
    }
    Histogram& h = op.latency;
    // Buckets are cumulative: a latency raises every bucket whose bound is at least as large. With
    // bounds of 0.1, 0.5 and 1, a request of 0.3 seconds raises the last two. There is no break,
    // since stopping at the first match would leave the larger buckets short.
    for (std::size_t i = 0; i < kLatencyBuckets.size(); ++i)
        if (seconds <= kLatencyBuckets[i]) ++h.buckets[i];
    // Counted even when the latency is above the last bound; Render uses this number for the +Inf
    // bucket.
    ++h.count;
    h.sum += seconds;
}

void Metrics::RecordPurchase(std::string_view kind, std::string_view refusalReason)
{
    std::lock_guard lock(mutex_);
    // An empty refusal reason is kept as part of the key and stands for a granted purchase; Render
    // tells the two apart by it.
    ++purchases_[{std::string(kind), std::string(refusalReason)}];
}

std::string Metrics::Render(const backend::Service::PoolUse& pool) const
{
    std::string out;
    auto line = [&out](std::string_view text) {
        out += text;
        out += '\n';
    };
    // Held until the text is complete, so the maps cannot change while they are walked; recording
    // threads wait that long.
    std::lock_guard lock(mutex_);
    line("# HELP zephon_requests_total Requests answered, by operation.");
    line("# TYPE zephon_requests_total counter");
    // Doubled braces are how fmt writes a literal brace. An operation Buy with 3 requests gives
    // zephon_requests_total{operation="Buy"} 3.
    for (const auto& [op, o] : operations_) line(fmt::format("zephon_requests_total{{operation=\"{}\"}} {}", op, o.requests));
    line("# HELP zephon_responses_total Responses, by operation and HTTP status.");
    line("# TYPE zephon_responses_total counter");
    // The operations are walked again for each metric, because the text format wants all samples
    // of one metric together under its HELP and TYPE lines.
    for (const auto& [op, o] : operations_)
        for (const auto& [status, n] : o.byStatus)
            line(fmt::format("zephon_responses_total{{operation=\"{}\",status=\"{}\"}} {}", op, status, n));
    line("# HELP zephon_errors_total Requests refused, by operation and error code.");
    line("# TYPE zephon_errors_total counter");
    for (const auto& [op, o] : operations_)
        for (const auto& [code, n] : o.errors)
            line(fmt::format("zephon_errors_total{{operation=\"{}\",code=\"{}\"}} {}", op, code, n));
    line("# HELP zephon_request_duration_seconds Time from a request's last byte to its answer, by operation.");
    line("# TYPE zephon_request_duration_seconds histogram");
    for (const auto& [op, o] : operations_) {
        const Histogram& h = o.latency;
        // The stored buckets are already cumulative, so they are printed as they stand; adding
        // them up here would count requests twice.
        for (std::size_t i = 0; i < kLatencyBuckets.size(); ++i)
            line(fmt::format("zephon_request_duration_seconds_bucket{{operation=\"{}\",le=\"{}\"}} {}", op,
                             kLatencyBuckets[i], h.buckets[i]));
        // The +Inf bucket has to equal the _count sample, so both print h.count.
        line(fmt::format("zephon_request_duration_seconds_bucket{{operation=\"{}\",le=\"+Inf\"}} {}", op, h.count));
        line(fmt::format("zephon_request_duration_seconds_sum{{operation=\"{}\"}} {}", op, h.sum));
        line(fmt::format("zephon_request_duration_seconds_count{{operation=\"{}\"}} {}", op, h.count));
    }
    line("# HELP zephon_open_connections Client connections open now.");
    line("# TYPE zephon_open_connections gauge");
    line(fmt::format("zephon_open_connections {}", openConnections_.load()));
    line("# HELP zephon_connections_total Client connections accepted.");
    line("# TYPE zephon_connections_total counter");
    line(fmt::format("zephon_connections_total {}", acceptedConnections_.load()));
    line("# HELP zephon_accept_errors_total Connections that could not be accepted (out of file descriptors, most often).");
    line("# TYPE zephon_accept_errors_total counter");
    line(fmt::format("zephon_accept_errors_total {}", acceptErrors_.load()));
    line("# HELP zephon_log_lines_dropped_total Request log lines dropped because the log's reader fell behind.");
    line("# TYPE zephon_log_lines_dropped_total counter");
    line(fmt::format("zephon_log_lines_dropped_total {}", logLinesDropped_.load()));
    line("# HELP zephon_session_tickets_refused_total Calls whose session ticket was wrong or had ended.");
    line("# TYPE zephon_session_tickets_refused_total counter");
    line(fmt::format("zephon_session_tickets_refused_total {}", ticketsRefused_.load()));
    line("# HELP zephon_ticket_guesses_throttled_total Calls refused unread: their address had presented too many wrong tickets.");
    line("# TYPE zephon_ticket_guesses_throttled_total counter");
    line(fmt::format("zephon_ticket_guesses_throttled_total {}", ticketGuessesThrottled_.load()));
    line("# HELP zephon_db_pool_connections Database connections of this process, by state.");
    line("# TYPE zephon_db_pool_connections gauge");
    // The pool figures come from the caller, so they were read before this lock was taken and may
    // be slightly older than the counters.
    line(fmt::format("zephon_db_pool_connections{{state=\"in_use\"}} {}", pool.inUse));
    line(fmt::format("zephon_db_pool_connections{{state=\"open\"}} {}", pool.open));
    line(fmt::format("zephon_db_pool_connections{{state=\"capacity\"}} {}", pool.capacity));
    line("# HELP zephon_purchases_total Purchases granted, and refused by reason.");
    line("# TYPE zephon_purchases_total counter");
    for (const auto& [key, n] : purchases_) {
        // Granted purchases carry no reason label, so a query on reason finds refusals only.
        if (key.second.empty())
            line(fmt::format("zephon_purchases_total{{kind=\"{}\",outcome=\"granted\"}} {}", key.first, n));
        else
            line(fmt::format("zephon_purchases_total{{kind=\"{}\",outcome=\"refused\",reason=\"{}\"}} {}", key.first,
                             key.second, n));
    }
    return out;
}

} // namespace server
