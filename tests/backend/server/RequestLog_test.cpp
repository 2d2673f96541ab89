// The request log's lines: whatever a client put in its path or its forwarded address, each line
// is one JSON document that reads back as the text it was given, with broken UTF-8 replaced.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "server/RequestLog.h"

namespace server {
namespace {

TEST(RequestLog, ClientTextReadsBackFromOneJsonLine)
{
    struct Case {
        std::string given;
        std::string read;
    };
    const Case cases[] = {
        {"/v1/LoginWithAndroidDeviceID", "/v1/LoginWithAndroidDeviceID"},
        {"/q\"uote\\back\nline\ttab\x01", "/q\"uote\\back\nline\ttab\x01"},
        {"/caf\xC3\xA9/\xE2\x82\xAC/\xF0\x9F\x8E\xAE", "/caf\xC3\xA9/\xE2\x82\xAC/\xF0\x9F\x8E\xAE"},
        {"/bad\xFF/overlong\xC0\xAF/cut\xE2\x82", "/bad\xEF\xBF\xBD/overlong\xEF\xBF\xBD\xEF\xBF\xBD/cut\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"/surrogate\xED\xA0\x80", "/surrogate\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    RequestLog log(true);
    for (const Case& c : cases) {
        ::testing::internal::CaptureStdout();
        log.Write(RequestLogEntry{"req-1", c.given, "POST", c.given, "LoginWithAndroidDeviceID", 429, "TooManyRequests",
                                  std::chrono::microseconds(1234)});
        ASSERT_TRUE(log.Flush());
        const std::string out = ::testing::internal::GetCapturedStdout();
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
        const auto line = nlohmann::json::parse(out, nullptr, false);
        ASSERT_TRUE(line.is_object()) << out;
        EXPECT_EQ(line["path"], c.read);
        EXPECT_EQ(line["client"], c.read);
        EXPECT_EQ(line["request_id"], "req-1");
        EXPECT_EQ(line["status"], 429);
        EXPECT_EQ(line["error"], "TooManyRequests");
        EXPECT_DOUBLE_EQ(line["latency_ms"].get<double>(), 1.234);
        EXPECT_EQ(line["time"].get<std::string>().size(), 24u) << line["time"];
    }
}

// Standard output a pipe whose reader has stopped: writing a line never waits on it. Lines past
// the queue's bound are dropped and counted, and the queued ones arrive once the reader reads.
TEST(RequestLog, AStalledReaderNeverHoldsTheWriterUp)
{
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const int readEnd = pipeEnds[0], writeEnd = pipeEnds[1];
    const std::size_t pipeRoom = static_cast<std::size_t>(::fcntl(writeEnd, F_GETPIPE_SZ));
    const RequestLogEntry entry{"req-2", "10.0.0.1", "GET", "/healthz", "healthz", 200, "", std::chrono::microseconds(5)};
    std::size_t written = 0, dropped = 0;
    {
        // The queue holds more than the pipe, so however late the log's thread starts writing,
        // part of what was queued cannot go into the pipe and is still waiting below.
        RequestLog log(true, writeEnd, 2 * pipeRoom);
        // Far more than the pipe and the queue hold together; before, the writer blocked here.
        for (std::size_t i = 0; i < 4 * pipeRoom / 100 + 1000; ++i) (log.Write(entry) ? written : dropped) += 1;
        EXPECT_GT(dropped, 0u);
        EXPECT_EQ(log.DroppedLines(), dropped);
        EXPECT_FALSE(log.Flush(std::chrono::milliseconds(50)));

        // The reader comes back: every line that was queued arrives whole.
        std::string out;
        char buffer[8192];
        pollfd readable{readEnd, POLLIN, 0};
        while (std::count(out.begin(), out.end(), '\n') < static_cast<std::ptrdiff_t>(written) && ::poll(&readable, 1, 2000) > 0) {
            const ssize_t n = ::read(readEnd, buffer, sizeof buffer);
            ASSERT_GT(n, 0);
            out.append(buffer, static_cast<std::size_t>(n));
        }
        EXPECT_TRUE(log.Flush());
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), static_cast<std::ptrdiff_t>(written));
        EXPECT_EQ(out.back(), '\n');
        EXPECT_TRUE(nlohmann::json::parse(out.substr(0, out.find('\n')), nullptr, false).is_object());
    }
    ::close(readEnd);
    ::close(writeEnd);
}

// A reader that never comes back does not keep the log from being closed.
TEST(RequestLog, ClosesEvenWhileItsReaderTakesNothing)
{
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    {
        RequestLog log(true, pipeEnds[1], 1024 * 1024);
        const RequestLogEntry entry{"req-3", "10.0.0.1", "GET", "/healthz", "healthz", 200, "", std::chrono::microseconds(5)};
        for (int i = 0; i < 20'000; ++i) log.Write(entry);
    }
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

} // namespace
} // namespace server
