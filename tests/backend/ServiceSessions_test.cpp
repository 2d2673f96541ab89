// Session tickets: honoured for the session lifetime after their sign-in and then refused as
// expired, and only the newest few kept per account, on a clock the tests move by hand.
#include <atomic>
#include <memory>
#include <vector>

#include "fixtures/ServiceFixture.h"

namespace backend::testing {
namespace {

using nlohmann::json;

constexpr std::int64_t kHourMs = 60 * 60 * 1000;
constexpr std::int64_t kDayMs = 24 * kHourMs;
// 2026-01-01, so times are plausible.
constexpr std::int64_t kStartMs = 1767225600000;

class SessionsTest : public ServiceTest {
protected:
    void Configure(ServiceSettings& settings) override
    {
        // The lambda holds its own share of the clock, so the service can read it for as long as
        // it lives, while Advance moves the same value.
        settings.clock = [now = now_] { return now->load(); };
        // Zero leaves the lifetime the settings already have.
        if (lifetimeSeconds_) settings.sessionLifetimeSeconds = lifetimeSeconds_;
    }
    void Advance(std::int64_t ms) { *now_ += ms; }
    // Gives an empty string when the ticket is honoured, and the error code otherwise.
    std::string InventoryCode(const std::string& ticket)
    {
        return Call(*service_, "GetUserInventory", json::object(), ticket).code();
    }

    // Created with the fixture, so the clock exists before Configure hands it to a service.
    std::shared_ptr<std::atomic<std::int64_t>> now_ = std::make_shared<std::atomic<std::int64_t>>(kStartMs);
    int lifetimeSeconds_ = 0;
};

TEST_P(SessionsTest, ATicketIsHonouredForADayThenRefusedAsExpired)
{
    const std::string ticket = SignIn("device-1");
    // The boundary is exact: at 86,399,999 ms the ticket still works, and one millisecond later it
    // is refused.
    Advance(kDayMs - 1);
    EXPECT_EQ(InventoryCode(ticket), "");
    Advance(1);
    const Reply reply = Call(*service_, "PurchaseItem",
                             {{"ItemId", "GROMMEK"}, {"VirtualCurrency", "GM"}, {"Price", 300}, {"CatalogVersion", "Items"}},
                             ticket);
    EXPECT_EQ(reply.code(), "SessionExpired");
    EXPECT_EQ(reply.message(), "The session has expired; sign in again");
    // Nothing was charged: a new sign-in of the same device sees the starting balance.
    EXPECT_EQ(Inventory(SignIn("device-1"))["VirtualCurrency"]["GM"], 500);
}

TEST_P(SessionsTest, TheLifetimeIsASettingOfTheService)
{
    // Settings are taken when a service starts, so the running one is closed and replaced after
    // the lifetime is changed.
    service_.reset();
    lifetimeSeconds_ = 60;
    service_ = Start();
    const std::string ticket = SignIn("device-1");
    Advance(59 * 1000);
    EXPECT_EQ(InventoryCode(ticket), "");
    Advance(1000);
    EXPECT_EQ(InventoryCode(ticket), "SessionExpired");
}

TEST_P(SessionsTest, AnExpiredTicketIsToldApartFromAnUnknownOne)
{
    const std::string ticket = SignIn("device-1");
    Advance(2 * kDayMs);
    // A ticket long past its lifetime is still recognised as long as its account has not signed in
    // again.
    EXPECT_EQ(InventoryCode(ticket), "SessionExpired");
    EXPECT_EQ(InventoryCode(std::string(64, 'a')), "NotAuthenticated");
    EXPECT_EQ(InventoryCode(""), "NotAuthenticated");
}

TEST_P(SessionsTest, SignInsKeepOnlyTheNewestFiveTicketsOfAnAccount)
{
    std::vector<std::string> tickets;
    for (int i = 0; i < 7; ++i) {
        tickets.push_back(SignIn("device-1"));
        // Gives each sign-in a time of its own, so there is no doubt which tickets are the oldest.
        Advance(1000);
    }
    // Seven sign-ins with five kept: tickets 0 and 1 are gone, and 2 to 6 still work.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(InventoryCode(tickets[i]), i < 2 ? "NotAuthenticated" : "") << i;
    // Sign-ins in one millisecond: whichever older ticket goes, the new one stays.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(InventoryCode(SignIn("device-1")), "") << i;

}

TEST_P(SessionsTest, AnotherAccountsSignInsLeaveTheTicketsAlone)
{
    const std::string mine = SignIn("device-1");
    // Six sign-ins exceed the limit of five, so a limit counted across accounts would have dropped
    // the first ticket.
    for (int i = 0; i < 6; ++i) SignIn("device-2");
    EXPECT_EQ(InventoryCode(mine), "");
}

TEST_P(SessionsTest, ANewSignInDropsTheAccountsExpiredTickets)
{
    const std::string old = SignIn("device-1");
    Advance(kDayMs + 1);
    EXPECT_EQ(InventoryCode(old), "SessionExpired");
    const std::string fresh = SignIn("device-1");
    // The answer changes from expired to unknown because the sign-in removed the old ticket. With
    // two tickets in all, the limit of five plays no part.
    EXPECT_EQ(InventoryCode(old), "NotAuthenticated");
    EXPECT_EQ(InventoryCode(fresh), "");
}

ZEPHON_ON_BOTH_STORAGE_ENGINES(SessionsTest);

} // namespace
} // namespace backend::testing
