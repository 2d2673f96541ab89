// Session tickets: honoured for the session lifetime after their sign-in and then refused as
// expired, and only the newest few kept per account, on a clock the tests move by hand; and
// honoured only under the title they were issued for.
#include <algorithm>
#include <atomic>
#include <span>
#include <memory>
#include <vector>

#include "fixtures/ServiceFixture.h"
#include "storage/Migrations.h"

namespace backend::testing {
namespace {

using nlohmann::json;

// The factors are plain ints, and the product 3,600,000 fits one before it is widened to 64 bits.
constexpr std::int64_t kHourMs = 60 * 60 * 1000;
// Milliseconds, as the test clock counts them: 24 * 3,600,000 = 86,400,000. The lifetime in the
// settings is in seconds, where the same day is 86,400.
constexpr std::int64_t kDayMs = 24 * kHourMs;
// 2026-01-01, so times are plausible.
constexpr std::int64_t kStartMs = 1767225600000;

// Runs the service on a clock held in now_, which a test moves with Advance, so that a day passes
// without waiting. A test that wants another lifetime sets lifetimeSeconds_ and starts the service
// again, because Configure reads it when the settings are made.
class SessionsTest : public ServiceTest {
protected:
    void Configure(ServiceSettings& settings) override
    {
        // The lambda holds its own shared_ptr to the counter that Advance moves. That also keeps
        // the counter alive for the service: now_ is destroyed before the inherited members,
        // service_ among them.
        settings.clock = [now = now_] { return now->load(); };
        // Zero leaves the lifetime already in the settings, which the one-day tests rely on.
        if (lifetimeSeconds_) settings.sessionLifetimeSeconds = lifetimeSeconds_;
    }
    void Advance(std::int64_t ms) { *now_ += ms; }
    // Gives an empty string for an honoured ticket and the error code for a refused one. Reading
    // the inventory needs a session but buys nothing, so one ticket can be probed repeatedly.
    std::string InventoryCode(const std::string& ticket)
    {
        return Call(*service_, "GetUserInventory", json::object(), ticket).code();
    }

    std::shared_ptr<std::atomic<std::int64_t>> now_ = std::make_shared<std::atomic<std::int64_t>>(kStartMs);
    int lifetimeSeconds_ = 0;
};

TEST_P(SessionsTest, ATicketIsHonouredForADayThenRefusedAsExpired)
{
    const std::string ticket = SignIn("device-1");
    // The end of the lifetime is exclusive: 86,399,999 ms after the sign-in the ticket works, at
    // exactly 86,400,000 it is refused. The honoured call just before the end also shows that
    // using a ticket does not prolong it.
    Advance(kDayMs - 1);
    EXPECT_EQ(InventoryCode(ticket), "");
    Advance(1);
    // Apart from its ticket this purchase is valid and affordable, so a charge made despite the
    // expiry would show below as 500 - 300 = 200.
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
    // The running service was configured with the default lifetime, so it has to be replaced. now_
    // carries over, and the new service reads the same clock.
    service_.reset();
    lifetimeSeconds_ = 60;
    service_ = Start();
    const std::string ticket = SignIn("device-1");
    Advance(59 * 1000);
    EXPECT_EQ(InventoryCode(ticket), "");
    // 59,000 + 1,000 ms is exactly 60 seconds, the first moment at which the ticket is refused.
    Advance(1000);
    EXPECT_EQ(InventoryCode(ticket), "SessionExpired");
}

TEST_P(SessionsTest, AnExpiredTicketIsToldApartFromAnUnknownOne)
{
    const std::string ticket = SignIn("device-1");
    Advance(2 * kDayMs);
    EXPECT_EQ(InventoryCode(ticket), "SessionExpired");
    // These are 64 valid hex digits, but no sign-in issued them, so there is no session whose age
    // could be judged.
    EXPECT_EQ(InventoryCode(std::string(64, 'a')), "NotAuthenticated");
    EXPECT_EQ(InventoryCode(""), "NotAuthenticated");
}

TEST_P(SessionsTest, SignInsKeepOnlyTheNewestFiveTicketsOfAnAccount)
{
    std::vector<std::string> tickets;
    for (int i = 0; i < 7; ++i) {
        tickets.push_back(SignIn("device-1"));
        // Different sign-in times settle which tickets are newest. At the checks the oldest is 7
        // seconds old, far from expiry, so the refusals come from the limit alone.
        Advance(1000);
    }
    // Of seven tickets the 7 - 5 = 2 oldest are gone. They are refused as unknown, not as expired.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(InventoryCode(tickets[i]), i < 2 ? "NotAuthenticated" : "") << i;
    // Sign-ins in one millisecond: whichever older ticket goes, the new one stays.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(InventoryCode(SignIn("device-1")), "") << i;

}

TEST_P(SessionsTest, AnotherAccountsSignInsLeaveTheTicketsAlone)
{
    const std::string mine = SignIn("device-1");
    // Six sign-ins exceed the limit of five, so a count taken across accounts would push out the
    // ticket of device-1.
    for (int i = 0; i < 6; ++i) SignIn("device-2");
    EXPECT_EQ(InventoryCode(mine), "");
}

TEST_P(SessionsTest, ANewSignInDropsTheAccountsExpiredTickets)
{
    const std::string old = SignIn("device-1");
    Advance(kDayMs + 1);
    EXPECT_EQ(InventoryCode(old), "SessionExpired");
    const std::string fresh = SignIn("device-1");
    // The code changes from SessionExpired to NotAuthenticated because the sign-in removed the old
    // session. Two tickets are below the limit of five, so it was age that cost the old one its
    // place.
    EXPECT_EQ(InventoryCode(old), "NotAuthenticated");
    EXPECT_EQ(InventoryCode(fresh), "");
}

// TEST_P bodies run only once their suite is instantiated, so each fixture needs a line like this.
ZEPHON_ON_BOTH_STORAGE_ENGINES(SessionsTest);

constexpr std::string_view kProduction = "ZA01";
// Begins with the whole production id, so a comparison by prefix would confuse the two titles.
constexpr std::string_view kStaging = "ZA01S";

// Sends calls straight to Handle with an origin that names the title, so one service can be asked
// under several titles within a test.
class TitlesTest : public ServiceTest {
protected:
    void Configure(ServiceSettings& settings) override { settings.productionTitleId = kProduction; }

    Reply Under(std::string_view title, std::string_view operation, const json& request, std::string_view ticket = {})
    {
        const Response r = service_->Handle(operation, request.dump(), ticket, CallOrigin{title, {}});
        // The body is parsed for refusals too, so Handle has to answer them with JSON as well;
        // anything else would throw here.
        return Reply{r.ok(), nlohmann::ordered_json::parse(r.Body())};
    }
    // With create set to false this is a pure lookup: a device without an account under the title
    // gets AccountNotFound and nothing is added.
    Reply SignInUnder(std::string_view title, const std::string& device, bool create = true)
    {
        return Under(title, "LoginWithAndroidDeviceID", {{"AndroidDeviceId", device}, {"CreateAccount", create}});
    }
};

TEST_P(TitlesTest, AStagingTicketSignsNoOneInOnProduction)
{
    const Reply staging = SignInUnder(kStaging, "phone");
    ASSERT_TRUE(staging.ok) << staging.body.dump();
    const std::string ticket = staging.body["SessionTicket"];
    // Shows that the ticket is good, so the refusals below can only come from the title.
    EXPECT_TRUE(Under(kStaging, "GetUserInventory", json::object(), ticket).ok);

    // ZZ99 is neither the production title nor the issuing one, so being foreign is enough to be
    // refused.
    for (std::string_view other : {kProduction, std::string_view("ZZ99")}) {
        EXPECT_EQ(Under(other, "GetUserInventory", json::object(), ticket).code(), "NotAuthenticated") << other;
        EXPECT_EQ(Under(other, "GetCatalogItems", json::object(), ticket).code(), "NotAuthenticated") << other;
        EXPECT_EQ(Under(other, "PurchaseItem", {{"ItemId", "GROMMEK"}, {"VirtualCurrency", "GM"}, {"Price", 300}}, ticket).code(),
                  "NotAuthenticated")
            << other;
        EXPECT_EQ(Under(other, "CreateRecoveryCode", json::object(), ticket).code(), "NotAuthenticated") << other;
    }
    // A call that names no title is made under the production title.
    EXPECT_EQ(Call(*service_, "GetUserInventory", json::object(), ticket).code(), "NotAuthenticated");
    // Nothing was bought on the staging account.
    EXPECT_EQ(Under(kStaging, "GetUserInventory", json::object(), ticket).body["VirtualCurrency"]["GM"], 500);
}

TEST_P(TitlesTest, OneDeviceIsOneAccountPerTitle)
{
    const Reply staging = SignInUnder(kStaging, "phone");
    ASSERT_TRUE(staging.ok);
    // Has to come before the creating sign-in, while the device is known under staging alone.
    EXPECT_EQ(SignInUnder(kProduction, "phone", false).code(), "AccountNotFound");
    const Reply production = SignInUnder(kProduction, "phone");
    ASSERT_TRUE(production.ok);
    EXPECT_TRUE(production.body["NewlyCreated"].get<bool>());
    EXPECT_NE(production.body["EntityToken"]["Entity"]["Id"], staging.body["EntityToken"]["Entity"]["Id"]);
    // Each title finds its own account again.
    EXPECT_EQ(SignInUnder(kStaging, "phone", false).body["EntityToken"], staging.body["EntityToken"]);
    EXPECT_EQ(SignInUnder(kProduction, "phone", false).body["EntityToken"], production.body["EntityToken"]);
}

TEST_P(TitlesTest, ARecoveryCodeMovesAnAccountOnlyWithinItsTitle)
{
    const std::string stagingTicket = SignInUnder(kStaging, "phone-A").body["SessionTicket"];
    const std::string code = Under(kStaging, "CreateRecoveryCode", json::object(), stagingTicket).body["RecoveryCode"];
    const std::string productionTicket = SignInUnder(kProduction, "phone-B").body["SessionTicket"];
    // The code is genuine but belongs to the other title. This refusal must not use it up, since
    // the same code is redeemed below.
    EXPECT_EQ(Under(kProduction, "RecoverAccount", {{"RecoveryCode", code}, {"AndroidDeviceId", "phone-B"}}, productionTicket)
                  .code(),
              "InvalidRecoveryCode");
    // Under its own title the code still works, and links the device there only.
    const std::string newStaging = SignInUnder(kStaging, "phone-B").body["SessionTicket"];
    // phone-B already has a staging account of its own, so its link has to move to the account of
    // phone-A. KeepOtherDevices leaves phone-A linked, which the lookup below depends on.
    EXPECT_TRUE(Under(kStaging, "RecoverAccount",
                      {{"RecoveryCode", code}, {"AndroidDeviceId", "phone-B"}, {"KeepOtherDevices", true}}, newStaging)
                    .ok);
    EXPECT_EQ(SignInUnder(kStaging, "phone-B", false).body["EntityToken"],
              SignInUnder(kStaging, "phone-A", false).body["EntityToken"]);
    EXPECT_TRUE(Under(kProduction, "GetUserInventory", json::object(), productionTicket).ok);
}

TEST_P(TitlesTest, AccountsMadeBeforeTitlesBelongToTheProductionTitle)
{
    // A database as it stood before accounts had a title, with one account linked to a phone.
    ASSERT_FALSE(MoveToEmptyDatabase("before-titles.sqlite3").empty());
    std::string error;
    {
        // The enclosing block closes this connection before Start() opens the same database.
        auto conn = db::OpenConnection(*db::ParseDatabaseUrl(databaseUrl_, &error), 30000);
        const auto all = db::Migrations();
        // The iterator marks the end of a half-open range: migrations listed ahead of version 10
        // are applied, version 10 itself is not.
        const auto titles = std::find_if(all.begin(), all.end(), [](const db::Migration& m) { return m.version == 10; });
        // Without this stop, a missing version 10 would make the range cover every migration and
        // the test would no longer start from the old schema.
        ASSERT_NE(titles, all.end());
        db::ApplyMigrations(*conn, std::span(all.begin(), titles));
        conn->Execute("INSERT INTO accounts (id, entity_id, created_at) VALUES (7, 'E7', 1)");
        conn->Execute("INSERT INTO device_logins (kind, device_id, account_id) VALUES ('android', 'old-phone', 7)");
    }
    service_ = Start();
    ASSERT_NE(service_, nullptr);
    // Creation is off, so success can only come from the rows inserted above.
    const Reply production = SignInUnder(kProduction, "old-phone", false);
    ASSERT_TRUE(production.ok) << production.body.dump();
    EXPECT_EQ(production.body["EntityToken"]["Entity"]["Id"], "E7");
    EXPECT_EQ(SignInUnder(kStaging, "old-phone", false).code(), "AccountNotFound");
}

ZEPHON_ON_BOTH_STORAGE_ENGINES(TitlesTest);

} // namespace
} // namespace backend::testing
