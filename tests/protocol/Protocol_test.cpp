// The protocol's own tables: a code added to the enumeration without its row, two codes or two
// operations under one name, or a code that travels without an HTTP status would each reach the
// wire wrong.
#include "protocol/ErrorCode.h"
#include "protocol/Operations.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

using protocol::ErrorCode;

TEST(ErrorCodes, EveryCodeHasItsOwnNameThatReadsBackAsItself)
{
    // Holds views, not copies, so the names must outlive the loop, as text in a static table does.
    std::set<std::string_view> names;
    // Walks the codes by number, which relies on them running from 0 without gaps and on Unknown
    // being the last: a code placed after Unknown would not be visited.
    for (int i = 0; i <= static_cast<int>(ErrorCode::Unknown); ++i) {
        const auto code = static_cast<ErrorCode>(i);
        const auto name = protocol::ErrorCodeName(code);
        SCOPED_TRACE(std::string(name));
        EXPECT_TRUE(names.insert(name).second) << "two codes share the name";
        // Stops the test at a name that does not parse, since the next line dereferences the
        // result.
        ASSERT_TRUE(protocol::ParseErrorCode(name).has_value());
        EXPECT_EQ(*protocol::ParseErrorCode(name), code);
    }
    // Text that names no code gives no value; it is not turned into ErrorCode::Unknown, which is a
    // code with a name of its own.
    EXPECT_FALSE(protocol::ParseErrorCode("NoSuchCode").has_value());
    EXPECT_FALSE(protocol::ParseErrorCode("").has_value());
}

TEST(ErrorCodes, CodesThatTravelHaveAnErrorStatusAndTheClientsOwnNeverTravel)
{
    struct Case {
        ErrorCode code;
        bool travels;
        unsigned status;
    };
    // Codes may share a status, as the two with 429 do, so a status alone does not tell the code.
    // The ones here that do not travel still give 500 when asked.
    const Case cases[] = {
        {ErrorCode::InvalidRequest, true, 400},      {ErrorCode::NotAuthenticated, true, 401},
        {ErrorCode::InsufficientFunds, true, 409},   {ErrorCode::TooManyAttempts, true, 429},
        {ErrorCode::InternalError, true, 500},       {ErrorCode::ServiceUnavailable, true, 503},
        {ErrorCode::IdempotencyKeyReused, true, 422}, {ErrorCode::MatchNotFound, true, 404},
        {ErrorCode::InvalidTitleId, true, 403},      {ErrorCode::TooManyRequests, true, 429},
        {ErrorCode::ConnectionError, false, 500},    {ErrorCode::RequestTimedOut, false, 500},
        {ErrorCode::TitleIdNotSet, false, 500},      {ErrorCode::Superseded, false, 500},
        {ErrorCode::Unknown, false, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(protocol::ErrorCodeName(c.code)));
        EXPECT_EQ(protocol::Travels(c.code), c.travels);
        EXPECT_EQ(protocol::HttpStatusOf(c.code), c.status);
    }
    // The table above samples some codes by exact status; this walk holds every travelling code to
    // the range 400 to 599.
    for (int i = 0; i <= static_cast<int>(ErrorCode::Unknown); ++i) {
        const auto code = static_cast<ErrorCode>(i);
        if (!protocol::Travels(code)) continue;
        EXPECT_GE(protocol::HttpStatusOf(code), 400u) << protocol::ErrorCodeName(code);
        EXPECT_LT(protocol::HttpStatusOf(code), 600u) << protocol::ErrorCodeName(code);
    }
}

TEST(Operations, EachHasOneNameAndTheSignInsCountByTheirDeviceId)
{
    std::set<std::string_view> names;
    for (const protocol::Operation& operation : protocol::Operations()) {
        EXPECT_TRUE(names.insert(operation.name).second) << operation.name;
        // Compares addresses: the lookup must return the table's own entry, so of two entries with
        // one name at least one would fail here.
        EXPECT_EQ(protocol::FindOperation(operation.name), &operation);
        // The sign-ins, and only they, are counted by a device id; they make the session.
        const bool signIn = operation.name.starts_with("Login");
        // Compares two truths, so it fails both for a sign-in without a device id field and for
        // any other operation that has one.
        EXPECT_EQ(!operation.deviceId.field.empty(), signIn) << operation.name;
        if (signIn) EXPECT_FALSE(operation.needsSession) << operation.name;
    }
    EXPECT_EQ(protocol::FindOperation("DeleteEverything"), nullptr);
    EXPECT_EQ(protocol::FindOperation(protocol::op::PurchaseItem)->repeat, protocol::Repeat::WithIdempotencyKey);
    EXPECT_EQ(protocol::FindOperation(protocol::op::StartMatch)->repeat, protocol::Repeat::Never);
    EXPECT_EQ(protocol::FindOperation(protocol::op::LoginWithIOSDeviceID)->deviceId.field, "DeviceId");
}

} // namespace
