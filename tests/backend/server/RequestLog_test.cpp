// The request log's lines: whatever a client put in its path or its forwarded address, each line
// is one JSON document that reads back as the text it was given, with broken UTF-8 replaced.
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

} // namespace
} // namespace server
