// The service's error codes and the client's are two sides of one protocol: every code the
// service can send, the client reads back as the same code, and every code the client knows
// that the service does not is one the client makes itself.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "backend/BackendErrorCode.h"
#include "backend_client/BackendError.h"

namespace {

// Codes only the client raises: they never travel on the wire.
const std::set<std::string> kClientOnlyCodes = {"TitleIdNotSet", "ConnectionError", "RequestTimedOut", "Superseded", "Unknown"};

// Every code of an enumeration whose name table reads back to the same code; the enumerations
// are small, so trying the first values finds them all.
template <typename Code, typename NameOf, typename Parse>
std::set<std::string> NamesOf(NameOf nameOf, Parse parse)
{
    std::set<std::string> names;
    for (int i = 0; i < 256; ++i) {
        const auto code = static_cast<Code>(i);
        const std::string name(nameOf(code));
        if (parse(name) == code) names.insert(name);
    }
    return names;
}

TEST(ErrorCodeTables, EveryCodeTheServiceSendsTheClientReadsAsItself)
{
    const auto service = NamesOf<backend::BackendErrorCode>(backend::BackendErrorCodeName, [](const std::string& n) {
        return backend::ParseBackendErrorCode(n).value_or(backend::BackendErrorCode::InternalError);
    });
    const auto client = NamesOf<backend_client::BackendErrorCode>(backend_client::BackendErrorCodeName,
                                                                   backend_client::ParseBackendErrorCode);
    ASSERT_FALSE(service.empty());
    for (const auto& name : service) {
        EXPECT_TRUE(client.count(name)) << "the client does not know the service's code " << name;
        EXPECT_FALSE(kClientOnlyCodes.count(name)) << name << " is sent by the service, so it is not the client's own";
    }
    for (const auto& name : client)
        EXPECT_TRUE(service.count(name) || kClientOnlyCodes.count(name))
            << "the client knows " << name << ", which the service never sends and the client never makes";
}

} // namespace
