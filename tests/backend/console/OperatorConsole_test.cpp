// The operators' console core: sign-in, roles, CSRF, finding players, support actions and the
// audit log, with hostile input in every field.
#include "backend/console/OperatorConsole.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fixtures/ServiceFixture.h"

namespace backend::console {
namespace {

using Json = nlohmann::json;
using backend::testing::Call;

// Drives the operator console through its single entry point, Handle, against a real service. A
// request lists method, path, query, body, session token and CSRF token in that order; the
// response carries a status, a JSON body and, around sign-in and sign-out, newSession and
// endSession. A test typically creates a player through the service, signs in as an operator, acts
// through the console, then reads the effect back from the player's side and from the audit log.
// Both operators share this one password, so a name is enough to sign in.
constexpr std::string_view kPassword = "correct horse battery";

// Owns a console built on the base fixture's service, with one operator for each role under test:
// sam may change things, vic may only look. The helpers build requests so that a test states just
// what matters to it.
class OperatorConsoleTest : public backend::testing::ServiceTest {
protected:
    void SetUp() override
    {
        // The base comes first because the console is created from *service_ on the next line.
        ServiceTest::SetUp();
        // The callback returns one fixed line of text, so the console needs no running server to
        // report on.
        console_ = OperatorConsole::Create(*service_, [] { return std::string("zephon_open_connections 3\n"); });
        std::string error;
        ASSERT_TRUE(console_->AddOperator("sam", Role::Support, kPassword, &error)) << error;
        ASSERT_TRUE(console_->AddOperator("vic", Role::Viewer, kPassword, &error)) << error;
    }
    void TearDown() override
    {
        // The console was built on the service, so it goes before the base fixture takes its own
        // parts down.
        console_.reset();
        ServiceTest::TearDown();
    }

    // What a signed-in operator sends back: the token with each request, and the CSRF token as
    // well with each change.
    struct Session {
        std::string token;
        std::string csrf;
    };

    // Signs in over the same path a browser request would take. The checks are EXPECTs because
    // gtest's ASSERT macros cannot be used in a function that returns a value. If no session was
    // given, the token is left empty and later requests fail on their status.
    Session SignInAs(std::string_view name)
    {
        const std::string body = Json{{"name", std::string(name)}, {"password", std::string(kPassword)}}.dump();
        const auto response = console_->Handle({"POST", "session", "", body, "", ""});
        EXPECT_EQ(response.status, 200) << response.body;
        EXPECT_TRUE(response.newSession.has_value());
        return {response.newSession.value_or(""), Json::parse(response.body).value("csrf", "")};
    }

    // Sends no CSRF token, so each 200 through this helper also shows that reading does not ask
    // for one.
    ConsoleResponse Get(const Session& s, std::string_view path, std::string_view query = "")
    {
        return console_->Handle({"GET", path, query, "", s.token, ""});
    }
    // Sends the session's own CSRF token, so a 403 through this helper comes from the operator's
    // role. Tests of a missing or wrong token call Handle directly.
    ConsoleResponse Post(const Session& s, std::string_view path, const Json& body)
    {
        const std::string text = body.dump();
        return console_->Handle({"POST", path, "", text, s.token, s.csrf});
    }

    // A new player on a device; returns its entity id and ticket.
    std::pair<std::string, std::string> NewPlayer(const std::string& deviceId)
    {
        // CreateAccount lets the login register a device that has not been seen before, so each
        // test picks its own device id.
        auto reply = Call(*service_, "LoginWithAndroidDeviceID", {{"AndroidDeviceId", deviceId}, {"CreateAccount", true}});
        EXPECT_TRUE(reply.ok) << reply.body.dump();
        return {reply.body["EntityToken"]["Entity"]["Id"].get<std::string>(), reply.body["SessionTicket"].get<std::string>()};
    }

    // Created anew for each test in SetUp and released in TearDown.
    std::unique_ptr<OperatorConsole> console_;
};

TEST_P(OperatorConsoleTest, OperatorsNeedAUsableNameAndALongPassword)
{
    struct Case {
        std::string name;
        std::string password;
    };
    // Each row has one bad part beside a usable one, so the refusal can only come from that part.
    // The lengths 65 and 257 lie past the upper bounds for a name and a password, and "short" lies
    // below the lower bound for a password.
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
        // A refusal must also give a reason, not just return false.
        EXPECT_FALSE(error.empty());
    }
}

TEST_P(OperatorConsoleTest, SignInTellsNothingAboutWhichPartWasWrong)
{
    // A real name with a wrong password, then an unknown name with the right one: the two ways to
    // fail that a caller must not be able to tell apart.
    const auto wrongPassword = console_->Handle({"POST", "session", "", Json{{"name", "sam"}, {"password", "nope nope nope"}}.dump(), "", ""});
    const auto unknownName = console_->Handle({"POST", "session", "", Json{{"name", "nobody"}, {"password", std::string(kPassword)}}.dump(), "", ""});
    EXPECT_EQ(wrongPassword.status, 401);
    EXPECT_EQ(unknownName.status, 401);
    // Compares the whole bodies, so even a small difference in wording would fail here.
    EXPECT_EQ(wrongPassword.body, unknownName.body);
    EXPECT_FALSE(wrongPassword.newSession.has_value());

    const auto s = SignInAs("sam");
    const auto me = Get(s, "session");
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(Json::parse(me.body)["role"], "support");
    // Reading the session gives back the CSRF token handed out at sign-in, so a page can fetch it
    // again without a new sign-in.
    EXPECT_EQ(Json::parse(me.body)["csrf"], s.csrf);
}

TEST_P(OperatorConsoleTest, EveryOperationButSignInNeedsASessionAndEveryChangeItsCsrfToken)
{
    const auto [player, ticket] = NewPlayer("device-a");
    // The paths are real and the player exists, so a 401 here shows that the session is checked
    // before anything is looked up.
    for (const std::string& path : {"players/" + player, std::string("catalog"), std::string("audit"), std::string("metrics")})
        EXPECT_EQ(console_->Handle({"GET", path, "", "", "", ""}).status, 401) << path;
    // A token of plausible form that was not handed out counts as no session.
    EXPECT_EQ(console_->Handle({"GET", "catalog", "", "", std::string(64, 'a'), ""}).status, 401);

    const auto s = SignInAs("sam");
    // The reason is valid, which leaves the CSRF token as the only ground for the two refusals
    // below.
    const std::string body = Json{{"reason", "player asked"}}.dump();
    EXPECT_EQ(console_->Handle({"POST", "players/" + player + "/revoke-sessions", "", body, s.token, ""}).status, 403);
    std::string forged = s.csrf;
    // Changes just the first character and always to a different one: '0' becomes '1', anything
    // else becomes '0'. The forged token keeps its length, so only a comparison of its content can
    // refuse it.
    forged[0] = forged[0] == '0' ? '1' : '0';
    EXPECT_EQ(console_->Handle({"POST", "players/" + player + "/revoke-sessions", "", body, s.token, forged}).status, 403);
    // The player's ticket still works, so neither refused request revoked anything on its way to
    // the 403.
    EXPECT_TRUE(Call(*service_, "GetUserInventory", Json::object(), ticket).ok);

    const auto signOut = console_->Handle({"DELETE", "session", "", "", s.token, s.csrf});
    EXPECT_EQ(signOut.status, 200);
    EXPECT_TRUE(signOut.endSession);
    // Signing out must end the session in the console itself: the old token is sent again and no
    // longer counts.
    EXPECT_EQ(Get(s, "catalog").status, 401);
}

TEST_P(OperatorConsoleTest, AViewerLooksButCannotChangeAnything)
{
    const auto [player, ticket] = NewPlayer("device-a");
    const auto viewer = SignInAs("vic");
    EXPECT_EQ(Get(viewer, "players/" + player).status, 200);
    // The session and its CSRF token are both valid here, so the refusal rests on the viewer role
    // alone.
    EXPECT_EQ(Post(viewer, "players/" + player + "/revoke-sessions", {{"reason", "curious"}}).status, 403);
    EXPECT_EQ(Post(viewer, "players/" + player + "/grant", {{"kind", "currency"}, {"code", "GM"}, {"amount", 5}, {"reason", "x"}}).status, 403);
    EXPECT_TRUE(Call(*service_, "GetUserInventory", Json::object(), ticket).ok);
    // Refused attempts leave no audit row, and neither does signing in. Viewers may read the log.
    EXPECT_TRUE(Json::parse(Get(viewer, "audit").body)["rows"].empty());
}

TEST_P(OperatorConsoleTest, FindsAPlayerByAccountIdOrDeviceId)
{
    const auto [player, ticket] = NewPlayer("device-42");
    const auto s = SignInAs("vic");
    // The second query is wrapped in std::string so that both pairs have the same type, which the
    // braced list needs.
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
    // The single session is the one NewPlayer opened by logging in; the operator's own sign-in
    // does not count among the player's sessions.
    EXPECT_EQ(page["sessions"].size(), 1u);
    EXPECT_TRUE(page["sessions"][0]["active"].get<bool>());
}

TEST_P(OperatorConsoleTest, HostileTextIsOnlyEverData)
{
    const auto [player, ticket] = NewPlayer("device-a");
    const auto s = SignInAs("sam");
    // Covers quotes, markup, text that is already percent-encoded, an overlong value, an empty one
    // and control bytes.
    const std::string hostile[] = {"' OR '1'='1", "x'); DELETE FROM accounts; --", "<script>alert(1)</script>",
                                   "%27%20OR%201%3D1", std::string(300, 'x'), "", "\x01\x02"};
    for (const auto& text : hostile) {
        const auto search = Get(s, "players", "q=" + text);
        // Refusing the text and finding nothing are both fine. What must not happen is a server
        // error, or a match that the text brought about.
        EXPECT_TRUE(search.status == 200 || search.status == 400) << text;
        if (search.status == 200) {
            EXPECT_TRUE(Json::parse(search.body)["players"].empty()) << text;
        }
        const auto audit = Get(s, "audit", "operator=" + text + "&player=" + text);
        EXPECT_TRUE(audit.status == 200 || audit.status == 400) << text;
        if (audit.status == 200) {
            // No support action has run yet in this test, so there is no row that a filter could
            // rightly return.
            EXPECT_TRUE(Json::parse(audit.body)["rows"].empty()) << text;
        }
    }
    // A reason holding markup is kept exactly as typed: the page shows it as text.
    const std::string markup = "<img src=x onerror=alert(1)> '; DROP TABLE audit_log; --";
    ASSERT_EQ(Post(s, "players/" + player + "/revoke-sessions", {{"reason", markup}}).status, 200);
    const auto rows = Json::parse(Get(s, "audit", "player=" + player).body)["rows"];
    // Only the one successful revocation has been logged so far, and the player filter finds it.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["reason"], markup);
    // A reason is required and bounded: none at all and 501 characters are both refused, as are a
    // body that is not JSON and a broken percent escape. An unknown player is a 404 instead, since
    // that request is well formed.
    EXPECT_EQ(Post(s, "players/" + player + "/revoke-sessions", {{"reason", ""}}).status, 400);
    EXPECT_EQ(Post(s, "players/" + player + "/revoke-sessions", {{"reason", std::string(501, 'r')}}).status, 400);
    EXPECT_EQ(console_->Handle({"POST", "players/" + player + "/revoke-sessions", "", "{not json", s.token, s.csrf}).status, 400);
    EXPECT_EQ(Get(s, "players", "q=%zz").status, 400);
    EXPECT_EQ(Get(s, "players/nobody").status, 404);
}

TEST_P(OperatorConsoleTest, RevokingSessionsEndsThePlayersTicketsAndIsAudited)
{
    const auto [player, ticket] = NewPlayer("device-a");
    const auto s = SignInAs("sam");
    ASSERT_EQ(Post(s, "players/" + player + "/revoke-sessions", {{"reason", "stolen phone"}}).status, 200);
    // Uses the ticket issued before the revocation, which must stop working at once rather than
    // when it would have expired.
    const auto refused = Call(*service_, "GetUserInventory", Json::object(), ticket);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.code(), "NotAuthenticated");
    // The two filters apply together, and the row they find must name the player and keep the
    // operator's reason.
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
    ASSERT_EQ(Post(s, grant, {{"kind", "currency"}, {"code", "GM"}, {"amount", 50}, {"reason", "outage"}}).status, 200);
    ASSERT_EQ(Post(s, grant, {{"kind", "currency"}, {"code", "CN"}, {"amount", -300}, {"reason", "duplicate grant"}}).status, 200);
    ASSERT_EQ(Post(s, grant, {{"kind", "item"}, {"code", "GROMMEK"}, {"amount", 1}, {"reason", "lost purchase"}}).status, 200);
    const auto wallet = Call(*service_, "GetUserInventory", Json::object(), ticket).body;
    // A new player starts with 500 GM and 1000 CN. The grant gives 500 + 50 = 550 and the
    // take-back 1000 - 300 = 700, so a negative amount takes away through the same operation.
    EXPECT_EQ(wallet["VirtualCurrency"]["GM"], 550);
    EXPECT_EQ(wallet["VirtualCurrency"]["CN"], 700);
    ASSERT_EQ(wallet["Inventory"].size(), 1u);

    // Refusals change nothing: more than the player has, a second copy of a character, unknown codes.
    EXPECT_EQ(Post(s, grant, {{"kind", "currency"}, {"code", "GM"}, {"amount", -551}, {"reason", "x"}}).status, 409);
    EXPECT_EQ(Post(s, grant, {{"kind", "item"}, {"code", "GROMMEK"}, {"amount", 1}, {"reason", "x"}}).status, 409);
    // A request that could not be right for any player is a 400: an unknown code, a zero amount or
    // a fraction. The two refusals above are 409 because they clash with what this player holds,
    // such as 551 asked of a balance of 550.
    EXPECT_EQ(Post(s, grant, {{"kind", "currency"}, {"code", "XX"}, {"amount", 5}, {"reason", "x"}}).status, 400);
    EXPECT_EQ(Post(s, grant, {{"kind", "currency"}, {"code", "GM"}, {"amount", 0}, {"reason", "x"}}).status, 400);
    EXPECT_EQ(Post(s, grant, {{"kind", "currency"}, {"code", "GM"}, {"amount", 1.5}, {"reason", "x"}}).status, 400);
    // Possible because the player holds the character: a negative amount removes an item just as
    // it lowers a balance.
    ASSERT_EQ(Post(s, grant, {{"kind", "item"}, {"code", "GROMMEK"}, {"amount", -1}, {"reason", "granted by mistake"}}).status, 200);

    // The ledger, newest first and paged: the take-back of the character leads.
    const auto first = Json::parse(Get(s, "players/" + player + "/ledger", "limit=2").body);
    ASSERT_EQ(first["rows"].size(), 2u);
    EXPECT_EQ(first["rows"][0]["code"], "GROMMEK");
    EXPECT_EQ(first["rows"][0]["amount"], -1);
    // The ledger records that an operator did it and which one; the typed reason is kept in the
    // audit log.
    EXPECT_EQ(first["rows"][0]["reason"], "operator");
    EXPECT_EQ(first["rows"][0]["reference"], "operator:sam");
    // The cursor from the first page continues after its last row. That page held the take-back
    // and the grant of GROMMEK, so this one starts with the CN row and the balance it left.
    const auto second = Json::parse(Get(s, "players/" + player + "/ledger", "limit=2&before=" + first["next"].get<std::string>()).body);
    EXPECT_EQ(second["rows"][0]["code"], "CN");
    EXPECT_EQ(second["rows"][0]["balanceAfter"], 700);
    // Four changes succeeded: two currency grants, the item and its take-back. The five refusals
    // added no rows.
    EXPECT_EQ(Json::parse(Get(s, "audit", "player=" + player).body)["rows"].size(), 4u);
}

TEST_P(OperatorConsoleTest, SupportRefundsAStorePurchaseByHandAsTheStoreWouldAndItIsAudited)
{
    const auto [player, ticket] = NewPlayer("device-a");
    // A second player, needed to try refunding a purchase through an account that does not own it.
    const auto [other, otherTicket] = NewPlayer("device-b");
    const Json data{{"orderId", "GPA.OP-1"},
                    {"packageName", "com.zephonarena.game"},
                    {"productId", "COIN_PACK_S"},
                    {"purchaseTime", backend::testing::NowMs()},
                    {"purchaseState", 0},
                    {"purchaseToken", "token-op-1"},
                    {"obfuscatedAccountId", backend::testing::ObfuscatedAccountIdOf(player)}};
    // Serialised once, because the signature covers these exact bytes and the same text must be
    // sent as the receipt.
    const std::string text = data.dump();
    ASSERT_TRUE(Call(*service_, "ValidateGooglePlayPurchase",
                     {{"CurrencyCode", "USD"}, {"PurchasePrice", 99}, {"ReceiptJson", text},
                      {"Signature", backend::testing::SignWithSandboxKey(text)}},
                     ticket)
                    .ok);
    const auto s = SignInAs("sam");
    const auto page = Json::parse(Get(s, "players/" + player).body);
    ASSERT_EQ(page["purchases"].size(), 1u);
    const auto& bought = page["purchases"][0];
    EXPECT_EQ(bought["state"], "consumed");
    EXPECT_EQ(bought["purchaseToken"], "token-op-1");
    EXPECT_EQ(bought["price"], 99);
    // Kept for the refund requests, which name a purchase by this id and not by the store's order
    // id.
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
    // The last two rows both expect 404: a purchase of another player is answered just like one
    // that does not exist.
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
    // The same body that succeeds for sam below, so only the viewer role can be the reason for the
    // 403.
    EXPECT_EQ(Post(SignInAs("vic"), refund, {{"purchaseId", id}, {"reason", "charged twice"}}).status, 403);
    // The starting 1000 CN plus 1000 from the pack: none of the refused refunds touched the
    // balance.
    EXPECT_EQ(Call(*service_, "GetUserInventory", Json::object(), ticket).body["VirtualCurrency"]["CN"], 2000);

    const auto done = Post(s, refund, {{"purchaseId", id}, {"reason", "charged twice"}});
    ASSERT_EQ(done.status, 200) << done.body;
    const auto wallet = Call(*service_, "GetUserInventory", Json::object(), ticket).body;
    // The refund takes back the 1000 CN the pack had granted, which leaves the starting balance.
    EXPECT_EQ(wallet["VirtualCurrency"]["CN"], 1000);
    EXPECT_TRUE(wallet["Inventory"].empty());
    // A purchase can be refunded once. A repeat is a conflict with its state, so the currency is
    // not taken a second time.
    EXPECT_EQ(Post(s, refund, {{"purchaseId", id}, {"reason", "again"}}).status, 409);

    const auto after = Json::parse(Get(s, "players/" + player).body)["purchases"][0];
    EXPECT_EQ(after["state"], "refunded");
    // The refund is added to the purchase's history as its third and last entry, with the operator
    // as its source.
    ASSERT_EQ(after["history"].size(), 3u);
    EXPECT_EQ(after["history"][2]["state"], "refunded");
    EXPECT_EQ(after["history"][2]["source"], "operator:sam");
    const auto rows = Json::parse(Get(s, "audit", "operator=sam&action=refund").body)["rows"];
    // One row for the refund that went through; the refused attempts and the repeat are not
    // logged.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["player"], player);
    EXPECT_EQ(rows[0]["reason"], "charged twice");
}

// A TEST_P body does not run until its suite is instantiated, which this line does for all the
// tests above.
ZEPHON_ON_BOTH_STORAGE_ENGINES(OperatorConsoleTest);

} // namespace
} // namespace backend::console
