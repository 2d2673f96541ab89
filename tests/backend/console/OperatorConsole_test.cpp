// The operators' console core: sign-in, roles, CSRF, finding players, support actions and the
// audit log, with hostile input in every field.
#include "backend/console/OperatorConsole.h"

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Ratings.h"
#include "Seasons.h"
#include "ServiceContext.h"
#include "ServiceInternals.h"
#include "console/SignInThrottle.h"
#include "fixtures/ServiceFixture.h"

namespace backend::console {
namespace {

using Json = nlohmann::json;
using backend::testing::Call;

// Shared by the operators SetUp makes, so SignInAs needs only a name. Its 21 characters pass the
// length check in AddOperator, which refuses "short" as well as 257 characters.
constexpr std::string_view kPassword = "correct horse battery";

// A call as the console's own page sends it: JSON, from the page's origin, from one address.
ConsoleRequest FromPage(ConsoleRequest request)
{
    // The origin's host and port equal the host field, and fetchSite says the same thing a second
    // way. Tests about origins start from this request and then overwrite single fields, so
    // whatever they leave alone stays acceptable.
    request.fetchSite = "same-origin";
    request.origin = "https://console.example:8443";
    request.host = "console.example:8443";
    request.contentType = "application/json";
    request.clientAddress = "192.0.2.7";
    return request;
}

class OperatorConsoleTest : public backend::testing::ServiceTest {
protected:
    // With MELEE, pick 0 draws RANGED: every rewarded match here is the player's.
    void Configure(ServiceSettings& settings) override
    {
        // A constant draw makes each bot round come out the same, which WonMatch needs to win in
        // exactly four rounds.
        settings.matchDraw = [](int) { return 0; };
    }
    void SetUp() override
    {
        // The base class goes first because the console is created on the service it provides.
        ServiceTest::SetUp();
        console_ = OperatorConsole::Create(*service_, [] { return std::string("zephon_open_connections 3\n"); });
        std::string error;
        // One operator who may make changes and one who may only look. Each call leaves an
        // operator-created row in the audit log, so tests that count rows by operator must allow
        // for it.
        ASSERT_TRUE(console_->AddOperator("sam", Role::Support, kPassword, &error)) << error;
        ASSERT_TRUE(console_->AddOperator("vic", Role::Viewer, kPassword, &error)) << error;
    }
    void TearDown() override
    {
        // The console was created on the service, so it is destroyed before the base class tears
        // that service down.
        console_.reset();
        ServiceTest::TearDown();
    }

    // What a signed-in page holds: the token goes into a request's session field, and the csrf
    // value has to accompany it on changes. Reads need the token alone.
    struct Session {
        std::string token;
        std::string csrf;
    };

    // Signs in with the shared password and expects success. It uses EXPECT since gtest's ASSERT
    // macros cannot be used in a function that returns a value; after a failed sign-in the
    // returned token is empty. Each call also adds a sign-in row to the audit log.
    Session SignInAs(std::string_view name)
    {
        const std::string body = Json{{"name", std::string(name)}, {"password", std::string(kPassword)}}.dump();
        const auto response = console_->Handle(FromPage({"POST", "session", "", body, "", ""}));
        EXPECT_EQ(response.status, 200) << response.body;
        EXPECT_TRUE(response.newSession.has_value());
        return {response.newSession.value_or(""), Json::parse(response.body).value("csrf", "")};
    }

    ConsoleResponse Get(const Session& s, std::string_view path, std::string_view query = "")
    {
        // No origin, content type or CSRF token is filled in, so each successful use also shows
        // that a read needs only its session.
        return console_->Handle({"GET", path, query, "", s.token, ""});
    }
    // Sends a change as the page would, with token, CSRF value and matching origin. An empty key
    // means no idempotency key, so two equal calls without one are two changes.
    ConsoleResponse Post(const Session& s, std::string_view path, const Json& body, std::string_view key = {})
    {
        const std::string text = body.dump();
        ConsoleRequest request = FromPage({"POST", path, "", text, s.token, s.csrf});
        request.idempotencyKey = key;
        return console_->Handle(request);
    }
    // Unlike SignInAs this expects nothing and hands back the raw response, so tests can look at
    // refusals. The address is a parameter because failures are counted per address as well as per
    // name.
    ConsoleResponse SignInWith(std::string_view name, std::string_view password, std::string_view address = "192.0.2.7")
    {
        const std::string body = Json{{"name", std::string(name)}, {"password", std::string(password)}}.dump();
        ConsoleRequest request = FromPage({"POST", "session", "", body, "", ""});
        request.clientAddress = address;
        return console_->Handle(request);
    }
    Json AuditRows(const Session& s, const std::string& query)
    {
        const auto page = Get(s, "audit", query);
        EXPECT_EQ(page.status, 200) << page.body;
        return Json::parse(page.body)["rows"];
    }
    // Reads the database directly, for facts the console's replies do not show. It gives -1 when
    // the query yields no row, which can never pass for a real count.
    std::int64_t Count(const char* sql)
    {
        auto conn = backend::ContextOf(*service_).pool.Acquire();
        auto q = conn->Prepare(sql);
        return q.Step() ? q.Int(0) : -1;
    }
    // A coin pack bought on Google Play by the player, as its client sends it.
    void BuyCoinPack(const std::string& player, const std::string& ticket, const std::string& orderId)
    {
        // The receipt is turned into text once, and that same string is both sent and signed; a
        // second, differently formatted dump would not match the signature. The account id in it
        // ties the purchase to the player, and the purchase token is derived from the order id, so
        // different orders get different tokens.
        const std::string text = Json{{"orderId", orderId},
                                      {"packageName", "com.zephonarena.game"},
                                      {"productId", "COIN_PACK_S"},
                                      {"purchaseTime", backend::testing::NowMs()},
                                      {"purchaseState", 0},
                                      {"purchaseToken", "token-" + orderId},
                                      {"obfuscatedAccountId", backend::testing::ObfuscatedAccountIdOf(player)}}
                                     .dump();
        // An ASSERT in a helper leaves only the helper: the calling test carries on, with the
        // failure recorded.
        ASSERT_TRUE(Call(*service_, "ValidateGooglePlayPurchase",
                         {{"CurrencyCode", "USD"}, {"PurchasePrice", 99}, {"ReceiptJson", text},
                          {"Signature", backend::testing::SignWithSandboxKey(text)}},
                         ticket)
                        .ok);
    }

    // A new player on a device; returns its entity id and ticket.
    std::pair<std::string, std::string> NewPlayer(const std::string& deviceId)
    {
        // CreateAccount lets an unknown device make its account in the same call, so a device id
        // not used before in the test gives a new player who already holds one session.
        auto reply = Call(*service_, "LoginWithAndroidDeviceID", {{"AndroidDeviceId", deviceId}, {"CreateAccount", true}});
        EXPECT_TRUE(reply.ok) << reply.body.dump();
        return {reply.body["EntityToken"]["Entity"]["Id"].get<std::string>(), reply.body["SessionTicket"].get<std::string>()};
    }

    std::unique_ptr<OperatorConsole> console_;
};

TEST_P(OperatorConsoleTest, OperatorsNeedAUsableNameAndALongPassword)
{
    struct Case {
        std::string name;
        std::string password;
    };
    // The names cover empty, a space, markup, SQL and too long; the passwords cover too short and
    // too long. Only one part of each pair is bad, so a refusal can be put down to it, and a
    // refusal must also leave an error text.
    const Case refused[] = {{"", std::string(kPassword)},
                            {"bob smith", std::string(kPassword)},
                            {"<script>", std::string(kPassword)},
                            {"x'; DROP TABLE operators; --", std::string(kPassword)},
                            {std::string(65, 'a'), std::string(kPassword)},
                            {"bob", "short"},
                            {"bob", std::string(257, 'p')}};
    for (const auto& c : refused) {
        std::string error;
        EXPECT_FALSE(console_->AddOperator(c.name, Role::Viewer, c.password, &error)) << c.name;
        EXPECT_FALSE(error.empty());
    }
}

TEST_P(OperatorConsoleTest, SignInTellsNothingAboutWhichPartWasWrong)
{
    // One failure for sam is fewer than the three that start a delay, so the correct sign-in
    // further down is not held up.
    const auto wrongPassword = console_->Handle(FromPage({"POST", "session", "", Json{{"name", "sam"}, {"password", "nope nope nope"}}.dump(), "", ""}));
    const auto unknownName = console_->Handle(FromPage({"POST", "session", "", Json{{"name", "nobody"}, {"password", std::string(kPassword)}}.dump(), "", ""}));
    EXPECT_EQ(wrongPassword.status, 401);
    EXPECT_EQ(unknownName.status, 401);
    // The bodies must match as well as the status; any difference would tell the caller which
    // operator names exist.
    EXPECT_EQ(wrongPassword.body, unknownName.body);
    EXPECT_FALSE(wrongPassword.newSession.has_value());

    const auto s = SignInAs("sam");
    const auto me = Get(s, "session");
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(Json::parse(me.body)["role"], "support");
    // Asking for the session again returns the same CSRF value that sign-in gave, so a reloaded
    // page can go on making changes.
    EXPECT_EQ(Json::parse(me.body)["csrf"], s.csrf);
}

TEST_P(OperatorConsoleTest, EveryOperationButSignInNeedsASessionAndEveryChangeItsCsrfToken)
{
    const auto [player, ticket] = NewPlayer("device-a");
    for (const std::string& path : {"players/" + player, std::string("catalog"), std::string("audit"), std::string("metrics")})
        EXPECT_EQ(console_->Handle({"GET", path, "", "", "", ""}).status, 401) << path;
    // A made-up token is treated like a missing one: 401, since nobody is signed in. The 403
    // answers below are different: there the session is good and only the CSRF value is wrong.
    EXPECT_EQ(console_->Handle({"GET", "catalog", "", "", std::string(64, 'a'), ""}).status, 401);

    const auto s = SignInAs("sam");
    const std::string body = Json{{"reason", "player asked"}}.dump();
    EXPECT_EQ(console_->Handle(FromPage({"POST", "players/" + player + "/revoke-sessions", "", body, s.token, ""})).status, 403);
    std::string forged = s.csrf;
    // Changes one character, and picks the replacement so that it surely differs, leaving a value
    // of the right length that is wrong in a single place.
    forged[0] = forged[0] == '0' ? '1' : '0';
    EXPECT_EQ(console_->Handle(FromPage({"POST", "players/" + player + "/revoke-sessions", "", body, s.token, forged})).status, 403);
    // The player's ticket still works, which shows that the two refused revocations did nothing
    // beyond answering 403.
    EXPECT_TRUE(Call(*service_, "GetUserInventory", Json::object(), ticket).ok);

    const auto signOut = console_->Handle(FromPage({"DELETE", "session", "", "", s.token, s.csrf}));
    EXPECT_EQ(signOut.status, 200);
    EXPECT_TRUE(signOut.endSession);
    // The old token is sent once more: signing out ends the session on the console's side and does
    // not merely tell the page to forget it.
    EXPECT_EQ(Get(s, "catalog").status, 401);
}

TEST_P(OperatorConsoleTest, AViewerLooksButCannotChangeAnything)
{
    const auto [player, ticket] = NewPlayer("device-a");
    const auto viewer = SignInAs("vic");
    EXPECT_EQ(Get(viewer, "players/" + player).status, 200);
    // Both bodies are complete and valid, so the role alone can be the cause of the 403.
    EXPECT_EQ(Post(viewer, "players/" + player + "/revoke-sessions", {{"reason", "curious"}}).status, 403);
    EXPECT_EQ(Post(viewer, "players/" + player + "/grant", {{"kind", "currency"}, {"code", "GM"}, {"amount", 5}, {"reason", "x"}}).status, 403);
    EXPECT_TRUE(Call(*service_, "GetUserInventory", Json::object(), ticket).ok);
    // Only the refusals are in the log, no change.
    const auto rows = Json::parse(Get(viewer, "audit", "player=" + player).body)["rows"];
    // The filter by player leaves out vic's own sign-in row. Viewing the player page has added no
    // row either, or there would be more than two.
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) EXPECT_EQ(row["action"], "refused");
}

TEST_P(OperatorConsoleTest, FindsAPlayerByAccountIdOrDeviceId)
{
    const auto [player, ticket] = NewPlayer("device-42");
    const auto s = SignInAs("vic");
    // The second pair spells out std::string so that both entries have the same type; a braced
    // list in a range-based for needs that.
    for (const auto& [query, matchedBy] : {std::pair{"q=" + player, "account id"}, std::pair{std::string("q=device-42"), "device id"}}) {
        const auto found = Json::parse(Get(s, "players", query).body);
        ASSERT_EQ(found["players"].size(), 1u) << query;
        EXPECT_EQ(found["players"][0]["entityId"], player);
        EXPECT_EQ(found["players"][0]["matchedBy"], matchedBy);
        EXPECT_EQ(found["players"][0]["devices"][0]["deviceId"], "device-42");
    }
    const auto page = Json::parse(Get(s, "players/" + player).body);
    EXPECT_EQ(page["entityId"], player);
    EXPECT_TRUE(page["balances"].contains("CN"));
    // The single session is the one made by NewPlayer's login.
    EXPECT_EQ(page["sessions"].size(), 1u);
    EXPECT_TRUE(page["sessions"][0]["active"].get<bool>());
}

TEST_P(OperatorConsoleTest, HostileTextIsOnlyEverData)
{
    const auto [player, ticket] = NewPlayer("device-a");
    const auto s = SignInAs("sam");
    // The samples cover SQL, markup, an already percent-encoded string, great length, nothing at
    // all and control characters. Search and audit may answer 200 or 400 to any of them; a server
    // error, or a row that matched, is a failure.
    const std::string hostile[] = {"' OR '1'='1", "x'); DELETE FROM accounts; --", "<script>alert(1)</script>",
                                   "%27%20OR%201%3D1", std::string(300, 'x'), "", "\x01\x02"};
    for (const auto& text : hostile) {
        const auto search = Get(s, "players", "q=" + text);
        EXPECT_TRUE(search.status == 200 || search.status == 400) << text;
        if (search.status == 200) {
            EXPECT_TRUE(Json::parse(search.body)["players"].empty()) << text;
        }
        const auto audit = Get(s, "audit", "operator=" + text + "&player=" + text);
        EXPECT_TRUE(audit.status == 200 || audit.status == 400) << text;
        // (An empty filter is no filter: it finds sam's sign-in.)
        if (audit.status == 200 && !text.empty()) {
            EXPECT_TRUE(Json::parse(audit.body)["rows"].empty()) << text;
        }
    }
    // A reason holding markup is kept exactly as typed: the page shows it as text.
    const std::string markup = "<img src=x onerror=alert(1)> '; DROP TABLE audit_log; --";
    ASSERT_EQ(Post(s, "players/" + player + "/revoke-sessions", {{"reason", markup}}).status, 200);
    const auto rows = Json::parse(Get(s, "audit", "player=" + player).body)["rows"];
    // One row only, for the revocation just made: none of the searches above has written anything
    // about this player.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["reason"], markup);
    EXPECT_EQ(Post(s, "players/" + player + "/revoke-sessions", {{"reason", ""}}).status, 400);
    // Empty and 501-character reasons are refused as bad input, as are a body that is not JSON and
    // %zz, which is no percent escape. An unknown player is 404 instead, because that request is
    // well formed.
    EXPECT_EQ(Post(s, "players/" + player + "/revoke-sessions", {{"reason", std::string(501, 'r')}}).status, 400);
    EXPECT_EQ(console_->Handle(FromPage({"POST", "players/" + player + "/revoke-sessions", "", "{not json", s.token, s.csrf})).status, 400);
    EXPECT_EQ(Get(s, "players", "q=%zz").status, 400);
    EXPECT_EQ(Get(s, "players/nobody").status, 404);
}

TEST_P(OperatorConsoleTest, RevokingSessionsEndsThePlayersTicketsAndIsAudited)
{
    const auto [player, ticket] = NewPlayer("device-a");
    const auto s = SignInAs("sam");
    ASSERT_EQ(Post(s, "players/" + player + "/revoke-sessions", {{"reason", "stolen phone"}}).status, 200);
    // The ticket was issued before the revocation, so the refusal shows that existing tickets end
    // at once and not only at the next login.
    const auto refused = Call(*service_, "GetUserInventory", Json::object(), ticket);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.code(), "NotAuthenticated");
    const auto rows = Json::parse(Get(s, "audit", "operator=sam&action=revoke-sessions").body)["rows"];
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["player"], player);
    EXPECT_EQ(rows[0]["reason"], "stolen phone");
}

TEST_P(OperatorConsoleTest, GrantsAndTakeBacksAreLedgerRowsThePlayerSeesAtOnce)
{
    const auto [player, ticket] = NewPlayer("device-a");
    const auto s = SignInAs("sam");
    const std::string grant = "players/" + player + "/grant";
    // A negative amount is a take-back through the same path. The title starts a player with 500
    // GM and 1000 CN, so +50 and -300 leave the 550 and 700 checked below.
    ASSERT_EQ(Post(s, grant, {{"kind", "currency"}, {"code", "GM"}, {"amount", 50}, {"reason", "outage"}}).status, 200);
    ASSERT_EQ(Post(s, grant, {{"kind", "currency"}, {"code", "CN"}, {"amount", -300}, {"reason", "duplicate grant"}}).status, 200);
    ASSERT_EQ(Post(s, grant, {{"kind", "item"}, {"code", "GROMMEK"}, {"amount", 1}, {"reason", "lost purchase"}}).status, 200);
    const auto wallet = Call(*service_, "GetUserInventory", Json::object(), ticket).body;
    EXPECT_EQ(wallet["VirtualCurrency"]["GM"], 550);
    EXPECT_EQ(wallet["VirtualCurrency"]["CN"], 700);
    ASSERT_EQ(wallet["Inventory"].size(), 1u);

    // Refusals change nothing: more than the player has, a second copy of a character, unknown codes.
    EXPECT_EQ(Post(s, grant, {{"kind", "currency"}, {"code", "GM"}, {"amount", -551}, {"reason", "x"}}).status, 409);
    EXPECT_EQ(Post(s, grant, {{"kind", "item"}, {"code", "GROMMEK"}, {"amount", 1}, {"reason", "x"}}).status, 409);
    EXPECT_EQ(Post(s, grant, {{"kind", "currency"}, {"code", "XX"}, {"amount", 5}, {"reason", "x"}}).status, 400);
    EXPECT_EQ(Post(s, grant, {{"kind", "currency"}, {"code", "GM"}, {"amount", 0}, {"reason", "x"}}).status, 400);
    EXPECT_EQ(Post(s, grant, {{"kind", "currency"}, {"code", "GM"}, {"amount", 1.5}, {"reason", "x"}}).status, 400);
    ASSERT_EQ(Post(s, grant, {{"kind", "item"}, {"code", "GROMMEK"}, {"amount", -1}, {"reason", "granted by mistake"}}).status, 200);

    // The ledger, newest first and paged: the take-back of the character leads.
    const auto first = Json::parse(Get(s, "players/" + player + "/ledger", "limit=2").body);
    // The newest two rows are the character's take-back and its grant. The next page, fetched with
    // the returned cursor as "before", must therefore open with the 300 CN taken earlier, with
    // neither a gap nor a repeat.
    ASSERT_EQ(first["rows"].size(), 2u);
    EXPECT_EQ(first["rows"][0]["code"], "GROMMEK");
    EXPECT_EQ(first["rows"][0]["amount"], -1);
    EXPECT_EQ(first["rows"][0]["reason"], "operator");
    EXPECT_EQ(first["rows"][0]["reference"], "operator:sam");
    const auto second = Json::parse(Get(s, "players/" + player + "/ledger", "limit=2&before=" + first["next"].get<std::string>()).body);
    EXPECT_EQ(second["rows"][0]["code"], "CN");
    EXPECT_EQ(second["rows"][0]["balanceAfter"], 700);
    // Three grants and one take-back. The five refused requests have left no row under this
    // player.
    EXPECT_EQ(Json::parse(Get(s, "audit", "player=" + player).body)["rows"].size(), 4u);
}

TEST_P(OperatorConsoleTest, SupportRefundsAStorePurchaseByHandAsTheStoreWouldAndItIsAudited)
{
    const auto [player, ticket] = NewPlayer("device-a");
    const auto [other, otherTicket] = NewPlayer("device-b");
    // The receipt is built here and not through BuyCoinPack because the test later looks for its
    // exact order id and purchase token, which share no text.
    const Json data{{"orderId", "GPA.OP-1"},
                    {"packageName", "com.zephonarena.game"},
                    {"productId", "COIN_PACK_S"},
                    {"purchaseTime", backend::testing::NowMs()},
                    {"purchaseState", 0},
                    {"purchaseToken", "token-op-1"},
                    {"obfuscatedAccountId", backend::testing::ObfuscatedAccountIdOf(player)}};
    const std::string text = data.dump();
    ASSERT_TRUE(Call(*service_, "ValidateGooglePlayPurchase",
                     {{"CurrencyCode", "USD"}, {"PurchasePrice", 99}, {"ReceiptJson", text},
                      {"Signature", backend::testing::SignWithSandboxKey(text)}},
                     ticket)
                    .ok);
    const auto s = SignInAs("sam");
    const auto page = Json::parse(Get(s, "players/" + player).body);
    // Asserted first because the next line takes a reference to element 0. That reference points
    // into page, which has to stay alive as long as it is used.
    ASSERT_EQ(page["purchases"].size(), 1u);
    const auto& bought = page["purchases"][0];
    EXPECT_EQ(bought["state"], "consumed");
    EXPECT_EQ(bought["purchaseToken"], "token-op-1");
    EXPECT_EQ(bought["price"], 99);
    const std::int64_t id = bought["id"];
    // The store's order id and its purchase token both find the buyer.
    for (const char* query : {"q=GPA.OP-1", "q=token-op-1"}) {
        const auto found = Json::parse(Get(s, "players", query).body);
        ASSERT_EQ(found["players"].size(), 1u) << query;
        EXPECT_EQ(found["players"][0]["entityId"], player) << query;
        EXPECT_EQ(found["players"][0]["matchedBy"], "store transaction") << query;
    }

    const std::string refund = "players/" + player + "/refund";
    struct Case {
        std::string what;
        std::string path;
        Json body;
        int status;
    };
    // A missing field is 400. A purchase belonging to someone else gets the same 404 as one that
    // does not exist, so a refund works only through the buyer's own page; id + 100 is simply an
    // id this test never created.
    const Case refused[] = {
        {"no reason", refund, {{"purchaseId", id}}, 400},
        {"no purchase id", refund, {{"reason", "charged twice"}}, 400},
        {"no such purchase", refund, {{"purchaseId", id + 100}, {"reason", "charged twice"}}, 404},
        {"another player's purchase", "players/" + other + "/refund", {{"purchaseId", id}, {"reason", "charged twice"}}, 404},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Post(s, c.path, c.body).status, c.status);
    }
    EXPECT_EQ(Post(SignInAs("vic"), refund, {{"purchaseId", id}, {"reason", "charged twice"}}).status, 403);
    // 1000 starting coins and 1000 from the pack: the five refused refunds have taken nothing.
    EXPECT_EQ(Call(*service_, "GetUserInventory", Json::object(), ticket).body["VirtualCurrency"]["CN"], 2000);

    const auto done = Post(s, refund, {{"purchaseId", id}, {"reason", "charged twice"}});
    ASSERT_EQ(done.status, 200) << done.body;
    const auto wallet = Call(*service_, "GetUserInventory", Json::object(), ticket).body;
    EXPECT_EQ(wallet["VirtualCurrency"]["CN"], 1000);
    EXPECT_TRUE(wallet["Inventory"].empty());
    // A purchase can be refunded once. The second try is 409, and since the wallet is already back
    // at 1000 it could only take coins the player did not buy.
    EXPECT_EQ(Post(s, refund, {{"purchaseId", id}, {"reason", "again"}}).status, 409);

    // Copied by value, since the parsed document is a temporary that is gone after this statement;
    // a reference into it would dangle.
    const auto after = Json::parse(Get(s, "players/" + player).body)["purchases"][0];
    EXPECT_EQ(after["state"], "refunded");
    ASSERT_EQ(after["history"].size(), 3u);
    EXPECT_EQ(after["history"][2]["state"], "refunded");
    // The history records who caused each state, so a refund by hand can be told from one that
    // came another way.
    EXPECT_EQ(after["history"][2]["source"], "operator:sam");
    const auto rows = Json::parse(Get(s, "audit", "operator=sam&action=refund").body)["rows"];
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["player"], player);
    EXPECT_EQ(rows[0]["reason"], "charged twice");
}

// A plain TEST, because DelayAfter is called without a service or a database; it works from the
// failure count, the free attempts and the lock limit passed in.
TEST(SignInThrottleDelays, GrowAfterTheFreeAttemptsAndLockAtTheLimit)
{
    struct Case {
        std::int64_t failures;
        std::int64_t delayMs;
    };
    // With 3 free attempts and a limit of 10 the wait starts at one second and doubles: failure 3
    // gives 1000 ms, 4 gives 2000, 6 gives 8000. Failure 9 would give 64,000 but is held at
    // 60,000, and at 10 the lock time takes over.
    const Case cases[] = {{0, 0}, {2, 0}, {3, 1000}, {4, 2000}, {6, 8000}, {9, 60'000}, {10, SignInThrottle::kLockMs}};
    for (const Case& c : cases)
        EXPECT_EQ(SignInThrottle::DelayAfter(c.failures, 3, 10), c.delayMs) << c.failures << " failures";
}

TEST_P(OperatorConsoleTest, RepeatedWrongPasswordsAreThrottledPerNameAndAudited)
{
    // All three are still answered 401: the third failure starts the delay, and it is the fourth
    // call that meets it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SignInWith("sam", "wrong password " + std::to_string(i)).status, 401);
    // The next try comes too soon, and even the right password waits.
    const auto throttled = SignInWith("sam", kPassword);
    EXPECT_EQ(throttled.status, 429) << throttled.body;
    EXPECT_GT(throttled.retryAfterSeconds, 0);
    EXPECT_FALSE(throttled.newSession.has_value());
    EXPECT_NE(Json::parse(throttled.body)["error"].get<std::string>().find("try again in"), std::string::npos);
    // Another operator is not held up by sam's guesser.
    const auto s = SignInAs("vic");
    EXPECT_EQ(AuditRows(s, "operator=sam&action=sign-in-failed").size(), 3u);
    // A try turned away by the throttle is logged under its own action, apart from the three wrong
    // passwords, and its detail says which address it came from.
    const auto refused = AuditRows(s, "operator=sam&action=sign-in-refused");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0]["detail"].get<std::string>().find("192.0.2.7"), std::string::npos);
}

TEST_P(OperatorConsoleTest, ManyFailuresLockTheNameAndAnAddressTryingManyNamesIsSlowedToo)
{
    {
        // Ten failures are written straight into the counter, since making them through the
        // console would mean waiting out the growing delays. The window starts now, so the count
        // is current, and 10 is the count at which a name is locked.
        auto conn = backend::ContextOf(*service_).pool.Acquire();
        conn->Prepare("INSERT INTO rate_limits (bucket, window_start, attempts) VALUES ('console-sign-in-name:sam', ?, 10)")
            .Bind(1, backend::testing::NowMs())
            .Run();
    }
    // A different address from the usual one, with the right password, so only the name's counter
    // can be behind the refusal.
    const auto locked = SignInWith("sam", kPassword, "198.51.100.1");
    EXPECT_EQ(locked.status, 429);
    EXPECT_NE(locked.body.find("locked"), std::string::npos) << locked.body;
    // A lower bound and not an exact value, because some of the lock has already run by the time
    // the reply is made.
    EXPECT_GE(locked.retryAfterSeconds, 14 * 60);

    // One address guessing a new name each time.
    for (int i = 0; i < SignInThrottle::kAddressFreeAttempts; ++i)
        EXPECT_EQ(SignInWith("guess" + std::to_string(i), "some password 1", "203.0.113.9").status, 401) << i;
    // The right password is refused from the address that used up its attempts and accepted from
    // its neighbour. The second answer shows that vic's own name was never held up.
    EXPECT_EQ(SignInWith("vic", kPassword, "203.0.113.9").status, 429);
    EXPECT_EQ(SignInWith("vic", kPassword, "203.0.113.10").status, 200);
}

TEST_P(OperatorConsoleTest, SuccessfulSignInsNeitherCountAgainstTheirAddressNorKeepTheNamesFailures)
{
    for (int round = 0; round < 4; ++round) {
        // Two failures stay below the limit of three, and the success after them must clear the
        // count. If it did not, the first wrong try of the second round would be the third failure
        // and the next call would get 429.
        for (int i = 0; i < 2; ++i) EXPECT_EQ(SignInWith("sam", "not it at all").status, 401);
        EXPECT_EQ(SignInWith("sam", kPassword).status, 200) << "round " << round;
    }
    // Two more successes than the free attempts an address has: if successes counted against it,
    // the last ones would be refused.
    for (int i = 0; i < SignInThrottle::kAddressFreeAttempts + 2; ++i) EXPECT_EQ(SignInWith("vic", kPassword).status, 200) << i;
}

TEST_P(OperatorConsoleTest, SignInIsJsonFromTheConsolesOwnPage)
{
    const std::string body = Json{{"name", "sam"}, {"password", std::string(kPassword)}}.dump();
    struct Case {
        std::string what;
        std::string_view contentType;
        std::string_view origin;
        std::string_view fetchSite;
        int status;
    };
    // The body is the same valid sign-in throughout, so only the three headers decide. The first
    // case is wrong in both content type and origin and gets 415, so the type is judged first. The
    // accepted ones show that a charset parameter and letter case do not matter, and that either a
    // matching origin or same-origin is enough alone; with neither, the answer is 403.
    const Case cases[] = {
        {"a form another page posts", "text/plain", "http://127.0.0.1:9999", "cross-site", 415},
        {"a url-encoded form", "application/x-www-form-urlencoded", "", "", 415},
        {"JSON from another origin", "application/json", "http://evil.example", "", 403},
        {"JSON from another site", "application/json", "", "cross-site", 403},
        {"same site but another origin", "application/json", "http://console.example:9999", "same-site", 403},
        {"JSON saying nothing of where it came from", "application/json", "", "", 403},
        {"the page over TLS", "application/json; charset=utf-8", "https://console.example:8443", "", 200},
        {"the page says same-origin", "Application/JSON", "", "same-origin", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConsoleRequest request = FromPage({"POST", "session", "", body, "", ""});
        request.contentType = c.contentType;
        request.origin = c.origin;
        request.fetchSite = c.fetchSite;
        const auto answer = console_->Handle(request);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        // A new session must come with 200 and with nothing else.
        EXPECT_EQ(answer.newSession.has_value(), c.status == 200);
    }
}

TEST_P(OperatorConsoleTest, ChangesFromAnotherOriginAreRefusedEvenWithTheToken)
{
    const auto [player, ticket] = NewPlayer("device-a");
    const auto s = SignInAs("sam");
    const std::string body = Json{{"kind", "currency"}, {"code", "GM"}, {"amount", 5}, {"reason", "goodwill"}}.dump();
    const std::string grantPath = "players/" + player + "/grant";
    // The session and CSRF token are good in every pair, so the origin alone causes the refusal.
    // The second pair shows that a foreign origin outweighs a same-origin claim, and the last that
    // saying nothing is refused as well.
    for (const auto& [origin, fetchSite] : {std::pair<std::string_view, std::string_view>{"http://evil.example", ""},
                                            {"http://evil.example", "same-origin"},
                                            {"", "cross-site"},
                                            {"null", ""},
                                            {"", ""}}) {
        ConsoleRequest request = FromPage({"POST", grantPath, "", body, s.token, s.csrf});
        request.origin = origin;
        request.fetchSite = fetchSite;
        EXPECT_EQ(console_->Handle(request).status, 403) << origin << " " << fetchSite;
        ConsoleRequest signOut = FromPage({"DELETE", "session", "", "", s.token, s.csrf});
        signOut.origin = origin;
        signOut.fetchSite = fetchSite;
        // Signing out is a change too. Since it is refused each time, the session survives the
        // loop, and the grant below can use it.
        EXPECT_EQ(console_->Handle(signOut).status, 403) << origin << " " << fetchSite;
    }
    const auto gems = Call(*service_, "GetUserInventory", Json::object(), ticket).body["VirtualCurrency"]["GM"];
    // The same grant with the same token now succeeds from the console's own origin, so nothing
    // else in the request was at fault.
    ASSERT_EQ(Post(s, "players/" + player + "/grant", Json::parse(body)).status, 200);
    EXPECT_EQ(Call(*service_, "GetUserInventory", Json::object(), ticket).body["VirtualCurrency"]["GM"], gems.get<int>() + 5);
}

TEST_P(OperatorConsoleTest, AReasonMustHoldVisibleText)
{
    const auto [player, ticket] = NewPlayer("device-a");
    const auto s = SignInAs("sam");
    // Beyond ordinary spaces and tabs these are no-break, em and ideographic spaces, zero-width
    // space and joiner, the right-to-left override and the byte order mark. A check that knows
    // only ASCII whitespace would let most of them through.
    const std::string invisible[] = {"   ", "\t\n", "\u00a0\u00a0", "\u2003\u3000", "\u200b\u200d", "\u202e", "\ufeff "};
    for (const std::string& reason : invisible) {
        EXPECT_EQ(Post(s, "players/" + player + "/revoke-sessions", {{"reason", reason}}).status, 400) << reason;
        EXPECT_EQ(Post(s, "players/" + player + "/grant", {{"kind", "currency"}, {"code", "GM"}, {"amount", 1}, {"reason", reason}}).status, 400);
        // Purchase 1 is no purchase of this player, yet the answer is 400 and not 404: the reason
        // is checked before the purchase is looked up.
        EXPECT_EQ(Post(s, "players/" + player + "/refund", {{"purchaseId", 1}, {"reason", reason}}).status, 400);
    }
    EXPECT_TRUE(AuditRows(s, "player=" + player).empty());
    // Invisible characters are refused only when nothing else is there; around visible text they
    // do no harm.
    EXPECT_EQ(Post(s, "players/" + player + "/revoke-sessions", {{"reason", "\u00a0lost phone\u00a0"}}).status, 200);
}

TEST_P(OperatorConsoleTest, SignInsSignOutsOperatorChangesAndViewerRefusalsAreAudited)
{
    std::string error;
    // Adding a name that exists changes that operator instead of failing. The second call puts
    // role and password back, so that vic can sign in with the shared password and is still
    // refused the grant.
    ASSERT_TRUE(console_->AddOperator("vic", Role::Support, "a brand new password", &error)) << error;
    ASSERT_TRUE(console_->AddOperator("vic", Role::Viewer, kPassword, &error)) << error;
    const auto [player, ticket] = NewPlayer("device-a");
    EXPECT_EQ(SignInWith("vic", "not the password").status, 401);
    const auto viewer = SignInAs("vic");
    EXPECT_EQ(Post(viewer, "players/" + player + "/grant", {{"kind", "currency"}, {"code", "GM"}, {"amount", 9}, {"reason", "me"}}).status,
              403);
    EXPECT_EQ(console_->Handle(FromPage({"DELETE", "session", "", "", viewer.token, viewer.csrf})).status, 200);

    const auto s = SignInAs("sam");
    // sam reads the log because vic has signed out; the operator filter keeps sam's own sign-in
    // out of the list.
    const auto rows = AuditRows(s, "operator=vic");
    std::vector<std::string> actions;
    for (const auto& row : rows) actions.push_back(row["action"]);
    // Newest first.
    const std::vector<std::string> expected{"sign-out", "refused", "sign-in", "sign-in-failed", "operator-changed",
                                            "operator-changed", "operator-created"};
    EXPECT_EQ(actions, expected);
    EXPECT_EQ(rows[1]["player"], player);
    EXPECT_NE(rows[1]["detail"].get<std::string>().find("grant"), std::string::npos);
    // Row 5 is the older of the two changes, viewer to support, because the newest comes first.
    // The detail is JSON stored as text inside the JSON reply, so it has to be parsed a second
    // time.
    const Json changed = Json::parse(rows[5]["detail"].get<std::string>());
    EXPECT_EQ(changed["role"], "support");
    EXPECT_EQ(changed["previousRole"], "viewer");
    EXPECT_EQ(changed["passwordChanged"], true);
}

TEST_P(OperatorConsoleTest, SearchIgnoresTheSpacesPastedAroundAnId)
{
    const auto [player, ticket] = NewPlayer("device-a");
    const auto s = SignInAs("sam");
    // Decoded, the first query has two spaces before the id and a tab after it; the second has a
    // no-break space before it and a zero-width space and newline after it. All must be trimmed
    // for the exact match to succeed.
    for (const std::string& query : {std::string("q=%20%20device-a%09"), "q=%C2%A0" + player + "%E2%80%8B%0A"}) {
        const auto found = Get(s, "players", query);
        ASSERT_EQ(found.status, 200) << found.body;
        ASSERT_EQ(Json::parse(found.body)["players"].size(), 1u) << query;
        EXPECT_EQ(Json::parse(found.body)["players"][0]["entityId"], player);
    }
    // Nothing is left after trimming, so this counts as an empty search and is refused, not
    // answered with no players.
    EXPECT_EQ(Get(s, "players", "q=%20%C2%A0").status, 400);
}

TEST_P(OperatorConsoleTest, AChangeSentTwiceWithItsKeyIsMadeOnce)
{
    const auto [player, ticket] = NewPlayer("device-a");
    const auto [other, otherTicket] = NewPlayer("device-b");
    const auto s = SignInAs("sam");
    const std::string grant = "players/" + player + "/grant";
    const Json body{{"kind", "currency"}, {"code", "GM"}, {"amount", 25}, {"reason", "outage"}};
    const auto gems = Call(*service_, "GetUserInventory", Json::object(), ticket).body["VirtualCurrency"]["GM"].get<int>();
    // The second call gets the stored outcome of the first: same status and same body, with one
    // payment and one audit row. A page can therefore resend after a lost reply.
    const auto first = Post(s, grant, body, "click-1");
    const auto second = Post(s, grant, body, "click-1");
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(second.status, 200) << second.body;
    EXPECT_EQ(first.body, second.body);
    EXPECT_EQ(Call(*service_, "GetUserInventory", Json::object(), ticket).body["VirtualCurrency"]["GM"], gems + 25);
    EXPECT_EQ(AuditRows(s, "player=" + player + "&action=grant").size(), 1u);

    // A key belongs to the request it was first used for. Using it for another player or another
    // action is a conflict, since replaying the first answer would hide that the new change was
    // never made.
    EXPECT_EQ(Post(s, "players/" + other + "/grant", body, "click-1").status, 409);
    EXPECT_EQ(Post(s, "players/" + player + "/revoke-sessions", {{"reason", "x"}}, "click-1").status, 409);
    EXPECT_EQ(Post(s, grant, body, "not a key!").status, 400);
    // Without a key, or with a new one, it is another change.
    EXPECT_EQ(Post(s, grant, body, "click-2").status, 200);
    EXPECT_EQ(Post(s, grant, body).status, 200);
    // Three grants of 25 have counted: click-1 once despite being sent twice, click-2, and the one
    // without a key.
    EXPECT_EQ(Call(*service_, "GetUserInventory", Json::object(), ticket).body["VirtualCurrency"]["GM"], gems + 75);
    // Another operator's key of the same text is theirs.
    std::string error;
    ASSERT_TRUE(console_->AddOperator("sue", Role::Support, kPassword, &error));
    // Keys are kept per operator, so sue's click-1 does not meet sam's and her grant is made.
    EXPECT_EQ(Post(SignInAs("sue"), grant, body, "click-1").status, 200);
}

TEST_P(OperatorConsoleTest, ThePlayerPageShowsDebtsDeletionAndTheOperatorsRefundReason)
{
    const auto [player, ticket] = NewPlayer("device-a");
    BuyCoinPack(player, ticket, "GPA.DEBT-1");
    // The player spends most of the pack's coins before the refund.
    const auto spent = Call(*service_, "PurchaseItem", {{"ItemId", "VOLTARA"}, {"VirtualCurrency", "CN"}, {"Price", 1500}}, ticket);
    ASSERT_TRUE(spent.ok) << spent.body.dump();
    const auto s = SignInAs("sam");
    const auto page = Json::parse(Get(s, "players/" + player).body);
    ASSERT_EQ(page["purchases"].size(), 1u);
    EXPECT_EQ(page["debts"]["CN"], 0);
    EXPECT_EQ(page["deleted"], false);
    ASSERT_EQ(Post(s, "players/" + player + "/refund", {{"purchaseId", page["purchases"][0]["id"]}, {"reason", "chargeback by bank"}}).status,
              200);

    const auto after = Json::parse(Get(s, "players/" + player).body);
    EXPECT_EQ(after["balances"]["CN"], 0);
    EXPECT_EQ(after["debts"]["CN"], 500);
    const auto history = after["purchases"][0]["history"];
    ASSERT_FALSE(history.empty());
    // value() with a default turns a missing field into a failed comparison with the history
    // printed, where get() would throw.
    EXPECT_EQ(history.back().value("state", ""), "refunded");
    EXPECT_EQ(history.back().value("reason", ""), "chargeback by bank") << history.dump();
    const auto ledger = Json::parse(Get(s, "players/" + player + "/ledger").body)["rows"];
    bool sawDebt = false;
    // The debt has its own ledger row with the kind "debt", beside the currency row, so the ledger
    // accounts for the whole refund. The loop looks through all rows because their order is not
    // the point here.
    for (const auto& row : ledger) sawDebt = sawDebt || (row["kind"] == "debt" && row["amount"] == 500 && row["reason"] == "refund");
    EXPECT_TRUE(sawDebt) << ledger.dump();

    // A deleted account keeps its records under a new id nobody holds; its purchase still finds it.
    ASSERT_TRUE(Call(*service_, "DeleteAccount", Json::object(), ticket).ok);
    // Deletion replaces the id, so the old one cannot be used to look the account up; the store's
    // order id still leads to it, and the result supplies the new id for the page.
    const auto found = Json::parse(Get(s, "players", "q=GPA.DEBT-1").body)["players"];
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].value("deleted", false), true);
    EXPECT_GT(found[0].value("deletedAt", std::int64_t{0}), 0);
    const auto goneReply = Get(s, "players/" + found[0]["entityId"].get<std::string>());
    ASSERT_EQ(goneReply.status, 200) << goneReply.body;
    const auto gone = Json::parse(goneReply.body);
    EXPECT_EQ(gone["deleted"], true);
    // Search and player page must agree on the time of deletion.
    EXPECT_EQ(gone.value("deletedAt", std::int64_t{0}), found[0]["deletedAt"]);
}

TEST_P(OperatorConsoleTest, AGrantOfSomethingUnknownNamesWhatExists)
{
    const auto [player, ticket] = NewPlayer("device-a");
    const auto s = SignInAs("sam");
    const auto currency = Post(s, "players/" + player + "/grant", {{"kind", "currency"}, {"code", "XX"}, {"amount", 1}, {"reason", "typo"}});
    EXPECT_EQ(currency.status, 400);
    // The refusal lists the title's currencies, so the operator can correct the code without
    // leaving the page. For the misspelt GROMEK the reply must likewise contain the right GROMMEK.
    EXPECT_NE(currency.body.find("CN, GM"), std::string::npos) << currency.body;
    const auto item = Post(s, "players/" + player + "/grant", {{"kind", "item"}, {"code", "GROMEK"}, {"amount", 1}, {"reason", "typo"}});
    EXPECT_EQ(item.status, 400);
    EXPECT_NE(item.body.find("GROMMEK"), std::string::npos) << item.body;
}

TEST_P(OperatorConsoleTest, TheAuditLogFiltersByActionTimeAndReasonAndPagesBothWays)
{
    const auto [player, ticket] = NewPlayer("device-a");
    const auto s = SignInAs("sam");
    // Taken before the first revocation, so all five rows lie on the "from" side of it and none on
    // the "to" side.
    const std::int64_t start = backend::testing::NowMs();
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(Post(s, "players/" + player + "/revoke-sessions", {{"reason", "Ticket " + std::to_string(i) + " 100%_sure"}}).status, 200);
    const std::string mine = "player=" + player + "&action=revoke-sessions";
    EXPECT_EQ(AuditRows(s, mine).size(), 5u);
    // Reason is a search for contained text that ignores case: "ticket 3" finds "Ticket 3
    // 100%_sure" and only that one.
    EXPECT_EQ(AuditRows(s, mine + "&reason=ticket%203").size(), 1u);
    EXPECT_EQ(AuditRows(s, mine + "&reason=100%25_").size(), 5u);
    // Percent and underscore are wildcards in SQL LIKE. Taken as one, the underscore here would
    // match the percent sign and find all five rows; none are found, so both are compared as plain
    // characters.
    EXPECT_EQ(AuditRows(s, mine + "&reason=100_").size(), 0u);
    EXPECT_EQ(AuditRows(s, mine + "&from=" + std::to_string(start)).size(), 5u);
    EXPECT_EQ(AuditRows(s, mine + "&to=" + std::to_string(start)).size(), 0u);
    EXPECT_EQ(Get(s, "audit", "from=yesterday").status, 400);

    // Pages of two, older and back to newer.
    const auto first = Json::parse(Get(s, "audit", mine + "&limit=2").body);
    ASSERT_EQ(first["rows"].size(), 2u);
    EXPECT_TRUE(first["previous"].is_null());
    // "next" is passed as "before" to go to older rows, "previous" as "after" to go to newer ones.
    // The third request must give exactly the first page, in the same order, and a null "previous"
    // marks the newest end.
    const auto second = Json::parse(Get(s, "audit", mine + "&limit=2&before=" + first["next"].get<std::string>()).body);
    ASSERT_EQ(second["rows"].size(), 2u);
    ASSERT_TRUE(second["previous"].is_string());
    const auto back = Json::parse(Get(s, "audit", mine + "&limit=2&after=" + second["previous"].get<std::string>()).body);
    EXPECT_EQ(back["rows"], first["rows"]);
    EXPECT_TRUE(back["previous"].is_null());

    const auto actions = Json::parse(Get(s, "audit/actions").body)["actions"];
    // This test has made no grant or refund, yet both must be offered: the list is not limited to
    // what the test itself has recorded.
    for (const char* action : {"grant", "refund", "revoke-sessions", "sign-in", "refused"})
        EXPECT_NE(std::find(actions.begin(), actions.end(), action), actions.end()) << action;
}

TEST_P(OperatorConsoleTest, AnOperatorsGrantPaysThePlayersDebtFirst)
{
    const auto [player, ticket] = NewPlayer("device-a");
    BuyCoinPack(player, ticket, "GPA.DEBT-1");
    // 2000 coins, 1500 spent; the refund takes back the 500 left and the player owes 500.
    ASSERT_TRUE(Call(*service_, "PurchaseItem", {{"ItemId", "VOLTARA"}, {"VirtualCurrency", "CN"}, {"Price", 1500}}, ticket).ok);
    const auto s = SignInAs("sam");
    const auto page = Json::parse(Get(s, "players/" + player).body);
    ASSERT_EQ(Post(s, "players/" + player + "/refund", {{"purchaseId", page["purchases"][0]["id"]}, {"reason", "chargeback"}}).status, 200);
    // Asks the service afresh on each call, so the checks below see what the player would see and
    // not only what the console replied.
    auto coins = [&] { return Call(*service_, "GetUserInventory", Json::object(), ticket).body["VirtualCurrency"]["CN"]; };
    ASSERT_EQ(coins(), 0);

    const std::string grant = "players/" + player + "/grant";
    // All 300 go to the debt of 500, leaving 200 owed and nothing to spend. Of the following 1000,
    // 200 settle the rest and 800 reach the balance.
    const auto partly = Post(s, grant, {{"kind", "currency"}, {"code", "CN"}, {"amount", 300}, {"reason", "goodwill"}});
    ASSERT_EQ(partly.status, 200) << partly.body;
    EXPECT_EQ(Json::parse(partly.body)["debtPaid"], 300);
    EXPECT_EQ(Json::parse(partly.body)["balanceAfter"], 0);
    EXPECT_EQ(coins(), 0);
    const auto rest = Post(s, grant, {{"kind", "currency"}, {"code", "CN"}, {"amount", 1000}, {"reason", "goodwill"}});
    ASSERT_EQ(rest.status, 200) << rest.body;
    EXPECT_EQ(Json::parse(rest.body)["debtPaid"], 200);
    EXPECT_EQ(Json::parse(rest.body)["balanceAfter"], 800);
    EXPECT_EQ(coins(), 800);
    // Without a debt a grant is whole.
    const auto whole = Post(s, grant, {{"kind", "currency"}, {"code", "CN"}, {"amount", 100}, {"reason", "goodwill"}});
    // The field is left out when nothing was owed, and is not sent as zero.
    EXPECT_FALSE(Json::parse(whole.body).contains("debtPaid"));
    EXPECT_EQ(coins(), 900);
    const auto rows = Json::parse(Get(s, "players/" + player + "/ledger", "limit=100").body)["rows"];
    int payments = 0;
    // The comparison adds 0 or 1. Two of the three grants met a debt, so two currency rows are
    // expected; rows of another kind with the same reason are not counted.
    for (const auto& row : rows) payments += row["reason"] == "debt_payment" && row["kind"] == "currency";
    EXPECT_EQ(payments, 2);
}

TEST_P(OperatorConsoleTest, ADeletedPlayersAuditRowsNoLongerNameTheirAccount)
{
    const auto [player, ticket] = NewPlayer("device-a");
    const auto [other, otherTicket] = NewPlayer("device-b");
    BuyCoinPack(player, ticket, "GPA.GONE-1");
    const auto s = SignInAs("sam");
    // Both players get a grant so that the test can tell removing one player's id from clearing
    // the log altogether.
    for (const auto& who : {player, other})
        ASSERT_EQ(Post(s, "players/" + who + "/grant", {{"kind", "currency"}, {"code", "GM"}, {"amount", 5}, {"reason", "outage"}}).status, 200);
    const auto page = Json::parse(Get(s, "players/" + player).body);
    ASSERT_EQ(Post(s, "players/" + player + "/refund", {{"purchaseId", page["purchases"][0]["id"]}, {"reason", "chargeback"}}).status, 200);

    ASSERT_TRUE(Call(*service_, "DeleteAccount", Json::object(), ticket).ok);
    EXPECT_TRUE(Json::parse(Get(s, "audit", "player=" + player).body)["rows"].empty());
    // What was done, and by whom, stays; the other player's row still names them.
    const auto rows = Json::parse(Get(s, "audit", "operator=sam").body)["rows"];
    std::multiset<std::string> actions;
    for (const auto& row : rows) {
        EXPECT_EQ(row["operator"], "sam");
        EXPECT_NE(row["player"], player);
        // The whole row is searched as text, because the id could also remain inside the detail
        // and not only in the player field.
        EXPECT_EQ(row.dump().find(player), std::string::npos) << row.dump();
        const std::string action = row["action"];
        // Collects sam's changes that now stand under neither known id. The multiset keeps
        // duplicates, so exactly one grant and one refund must be left for the deleted player.
        if (row["player"] != other && (action == "grant" || action == "refund")) actions.insert(action);
    }
    EXPECT_EQ(actions, (std::multiset<std::string>{"grant", "refund"}));
    EXPECT_EQ(Json::parse(Get(s, "audit", "player=" + other).body)["rows"].size(), 1u);
}

TEST_P(OperatorConsoleTest, ConsoleChangesThatLoseARaceAreRunAgain)
{
    // Operators granting to one player at once: each change that loses the race is rerun, none refused.
    const auto [player, ticket] = NewPlayer("device-a");
    const auto s = SignInAs("sam");
    constexpr int kThreads = 8;
    constexpr int kGrantsEach = 5;
    // Atomic because all threads may raise it. The threads count refusals here and the test checks
    // the total once they are done.
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kGrantsEach; ++i) {
                const auto r = Post(s, "players/" + player + "/grant", {{"kind", "currency"}, {"code", "GM"}, {"amount", 10}, {"reason", "event"}});
                if (r.status != 200) ++refused;
            }
        });
    // The threads use this test's locals by reference, so they must all have ended before those go
    // out of scope, and before the balance is read.
    for (auto& t : threads) t.join();
    EXPECT_EQ(refused.load(), 0);
    // 8 threads with 5 grants of 10 add 400 to the starting 500. A lost update would show as less
    // than 900, a change applied twice as more.
    EXPECT_EQ(Call(*service_, "GetUserInventory", Json::object(), ticket).body["VirtualCurrency"]["GM"], 500 + kThreads * kGrantsEach * 10);
}

// A rewarded match the player wins (the bot's draw always loses to MELEE here), played to its end.
std::string WonMatch(backend::Service& service, const std::string& ticket)
{
    const auto started = Call(service, "StartMatch", {{"CharacterId", "ZEPHONAR"}}, ticket);
    EXPECT_TRUE(started.ok) << started.body.dump();
    const std::string matchId = started.body.value("MatchId", "");
    // Four won rounds bring the bot to zero health, which the player page test checks in the last
    // round. Another round count would need a change here.
    for (int round = 1; round <= 4; ++round) {
        const auto played = Call(service, "PlayRound", {{"MatchId", matchId}, {"Round", round}, {"Move", "MELEE"}}, ticket);
        EXPECT_TRUE(played.ok) << played.body.dump();
    }
    return matchId;
}

TEST_P(OperatorConsoleTest, ThePlayerPageShowsMatchesWithBothMovesAndSupportVoidsOneOnceTakingItsRewardBack)
{
    const auto [player, ticket] = NewPlayer("device-m");
    // The match is played with this character, so the player first has to own it; its price in the
    // catalog is 0.
    ASSERT_TRUE(Call(*service_, "PurchaseItem", {{"ItemId", "ZEPHONAR"}, {"VirtualCurrency", "CN"}, {"Price", 0}}, ticket).ok);
    const std::string won = WonMatch(*service_, ticket);
    const auto open = Call(*service_, "StartMatch", {{"CharacterId", "ZEPHONAR"}}, ticket);
    ASSERT_TRUE(open.ok);
    const std::string openId = open.body["MatchId"];
    const auto s = SignInAs("sam");

    const auto page = Json::parse(Get(s, "players/" + player).body);
    // Matches come newest first: the one left open is element 0 and the won one element 1, and the
    // indexes are relied on to the end of the test.
    ASSERT_EQ(page["matches"].size(), 2u) << page.dump();
    EXPECT_EQ(page["matches"][0]["matchId"], openId);
    EXPECT_EQ(page["matches"][0]["state"], "open");
    const Json& match = page["matches"][1];
    EXPECT_EQ(match["matchId"], won);
    EXPECT_EQ(match["kind"], "bot");
    EXPECT_EQ(match["state"], "won");
    EXPECT_EQ(match["playerCharacter"], "ZEPHONAR");
    EXPECT_EQ(match["opponentCharacter"], "GROMMEK");
    EXPECT_EQ(match["reward"], 50);
    EXPECT_EQ(match["rewardCurrency"], "CN");
    EXPECT_TRUE(match["voided"].is_null());
    ASSERT_EQ(match["rounds"].size(), 4u);
    EXPECT_EQ(match["rounds"][0]["playerMove"], "MELEE");
    EXPECT_EQ(match["rounds"][0]["opponentMove"], "RANGED");
    EXPECT_EQ(match["rounds"][3]["opponentHp"], 0);
    // A match against the bot is not rated, so the player has no all-time rating yet. For the same
    // reason the void below reports no ratings.
    EXPECT_TRUE(page["ratings"]["allTime"].is_null());

    // The player has spent all but 10 CN of it when the void comes: the rest becomes a debt.
    const std::int64_t coins = page["balances"]["CN"];
    // A grant of 10 - coins is negative here and leaves exactly 10, whatever the balance was
    // before.
    ASSERT_EQ(Post(s, "players/" + player + "/grant", {{"kind", "currency"}, {"code", "CN"}, {"amount", 10 - coins}, {"reason", "spent"}}).status, 200);

    const auto viewer = SignInAs("vic");
    EXPECT_EQ(Post(viewer, "players/" + player + "/void-match", {{"matchId", won}, {"reason", "cheat"}}).status, 403);
    // The refusals follow the refund's pattern: 403 for the role, 400 for a blank reason, 404 for
    // a match that is unknown or not this player's, and 409 for one still open. None may have an
    // effect, as the amounts of the real void below would then differ.
    EXPECT_EQ(Post(s, "players/" + player + "/void-match", {{"matchId", won}, {"reason", "   "}}).status, 400);
    EXPECT_EQ(Post(s, "players/" + player + "/void-match", {{"matchId", "no-such-match"}, {"reason", "cheat"}}).status, 404);
    EXPECT_EQ(Post(s, "players/" + player + "/void-match", {{"matchId", openId}, {"reason", "cheat"}}).status, 409);
    const auto [other, otherTicket] = NewPlayer("device-o");
    EXPECT_EQ(Post(s, "players/" + other + "/void-match", {{"matchId", won}, {"reason", "cheat"}}).status, 404);

    const auto voided = Post(s, "players/" + player + "/void-match", {{"matchId", won}, {"reason", "modified client"}}, "void-key-1");
    ASSERT_EQ(voided.status, 200) << voided.body;
    const Json detail = Json::parse(voided.body);
    // The reward was 50 and the balance 10, so 10 are taken back and 40 are owed.
    EXPECT_EQ(detail["Rewards"], (Json::array({{{"EntityId", player}, {"Code", "CN"}, {"Paid", 50}, {"TakenBack", 10}, {"Owed", 40}}})));
    EXPECT_TRUE(detail["Ratings"].empty());
    // Sent again with its key it is the same void; without, it is refused.
    const auto again = Post(s, "players/" + player + "/void-match", {{"matchId", won}, {"reason", "modified client"}}, "void-key-1");
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body, voided.body);
    EXPECT_EQ(Post(s, "players/" + player + "/void-match", {{"matchId", won}, {"reason", "twice"}}).status, 409);
    // Still two rows after the resend and the refused second void, so neither of them has written
    // to the ledger.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ledger WHERE reason = 'match_void'"), 2);

    const auto after = Json::parse(Get(s, "players/" + player).body);
    EXPECT_EQ(after["balances"]["CN"], 0);
    EXPECT_EQ(after["debts"]["CN"], 40);
    EXPECT_EQ(after["matches"][1]["voided"]["operator"], "sam");
    EXPECT_EQ(after["matches"][1]["voided"]["reason"], "modified client");
    // The match's own reward row stays as it was written.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ledger WHERE reason = 'match_reward' AND amount = 50"), 1);
    const auto audit = AuditRows(s, "action=void-match");
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_EQ(audit[0]["reason"], "modified client");
}

TEST_P(OperatorConsoleTest, VoidingARatedMatchUndoesBothPlayersRatingsWhichThePagesAndSeasonsShow)
{
    const auto [winner, winnerTicket] = NewPlayer("device-w");
    const auto [loser, loserTicket] = NewPlayer("device-l");
    // No rated match is played through the service here; the test goes to its internals and
    // applies a result itself, using the service's own clock and season calendar.
    auto& ctx = backend::ContextOf(*service_);
    const std::int64_t now = ctx.Now();
    const auto season = backend::seasons::SeasonAt(ctx.title.seasons, now);
    ASSERT_TRUE(season) << "the shipped calendar starts before this test can run";
    {
        auto conn = ctx.pool.Acquire();
        // The rating functions want the account's row id, while players are known outside by
        // entity id. An unknown entity gives 0.
        auto rowOf = [&](const std::string& entity) {
            auto q = conn->Prepare("SELECT id FROM accounts WHERE entity_id = ?");
            q.Bind(1, entity);
            return q.Step() ? q.Int(0) : 0;
        };
        // The result is applied within one write transaction and committed before the console is
        // asked, since its requests read only what has been committed.
        db::Transaction tx(*conn, db::Transaction::Kind::Write);
        std::string why;
        // A score of 1.0 means that the account named first won, which is why winner is the one
        // expected above 1500 below.
        ASSERT_TRUE(ratings::ApplyMatchResult(*conn, ctx.title.seasons, {"versus-1", rowOf(winner), rowOf(loser), 1.0, now}, &why)) << why;
        tx.Commit();
    }
    const auto s = SignInAs("sam");
    const auto page = Json::parse(Get(s, "players/" + winner).body);
    const Json& allTime = page["ratings"]["allTime"];
    EXPECT_GT(allTime["rating"].get<double>(), 1500.0);
    EXPECT_EQ(allTime["position"], 1);
    EXPECT_EQ(allTime["matches"], 1);
    ASSERT_EQ(page["ratings"]["seasons"].size(), 1u);
    EXPECT_EQ(page["ratings"]["seasons"][0]["season"], season->number);
    EXPECT_EQ(page["ratings"]["seasons"][0]["startsAt"], season->startsAt);
    // One match makes two history entries per player, one for the all-time rating and one for the
    // season's.
    EXPECT_EQ(page["ratingHistory"].size(), 2u);

    const auto seasons = Json::parse(Get(s, "seasons").body);
    EXPECT_EQ(seasons["current"], season->number);
    ASSERT_FALSE(seasons["seasons"].empty());
    EXPECT_EQ(seasons["seasons"][0]["players"], 2);
    EXPECT_EQ(seasons["seasons"][0]["top"][0]["entityId"], winner);

    // Voided from the loser's page: a player of the match.
    const auto voided = Post(s, "players/" + loser + "/void-match", {{"matchId", "versus-1"}, {"reason", "win trading"}});
    ASSERT_EQ(voided.status, 200) << voided.body;
    // Two players with two ratings each. Voiding from one player's page must undo the result for
    // both.
    EXPECT_EQ(Json::parse(voided.body)["Ratings"].size(), 4u);
    for (const auto& entity : {winner, loser}) {
        const auto after = Json::parse(Get(s, "players/" + entity).body);
        // Compared with a small tolerance, because ratings are floating point. 1500 and 350 are
        // the values of a player without matches, to which both return.
        EXPECT_NEAR(after["ratings"]["allTime"]["rating"].get<double>(), 1500.0, 1e-9) << entity;
        EXPECT_NEAR(after["ratings"]["allTime"]["deviation"].get<double>(), 350.0, 1e-9) << entity;
        EXPECT_EQ(after["ratings"]["allTime"]["matches"], 0);
        EXPECT_EQ(after["ratingHistory"][0]["kind"], "void");
        // The void adds two entries to the two from the match: the history is added to, not
        // rewritten, and the void comes first as the newest.
        EXPECT_EQ(after["ratingHistory"].size(), 4u);
    }
}

// A TEST_P body runs only once its suite is instantiated, so the OperatorConsoleTest tests above
// depend on this line. SignInThrottleDelays is a plain TEST and runs without it.
ZEPHON_ON_BOTH_STORAGE_ENGINES(OperatorConsoleTest);

} // namespace
} // namespace backend::console
