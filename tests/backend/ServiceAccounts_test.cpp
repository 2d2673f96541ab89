// The player's own account: recovery codes that move it to another device, their rate limit,
// and deletion, with what the database still holds afterwards.
#include <atomic>
#include <map>
#include <memory>
#include <regex>
#include <set>

#include "Database.h"
#include "fixtures/ServiceFixture.h"

namespace backend::testing {
namespace {

using nlohmann::json;

// Drives account recovery and deletion through the service's named calls, checking the replies
// and, for deletion, the rows left in the database. The usual path is a sign-in for a ticket, a
// recovery code drawn with that ticket, then a recovery that names another device under that
// device's own ticket. The service reads its time from a value the fixture holds, so a test ages
// the rate limit window by moving that value. Database checks go by an account's numeric id, which
// has to be looked up before the account is deleted.
constexpr std::int64_t kStartMs = 1767225600000;
// Compared word for word, so a new wording in the service has to be matched here.
constexpr const char* kWrongCode = "That recovery code is not valid";

class AccountsTest : public ServiceTest {
protected:
    void Configure(ServiceSettings& settings) override
    {
        // The lambda holds its own share of the clock value, so the value lives as long as any
        // service built from these settings may ask for the time.
        settings.clock = [now = now_] { return now->load(); };
    }

    // Draws a new code for the ticket's account, which voids the one drawn before. A refused call
    // marks the test as failed and yields an empty string, since the reply then has no code to
    // read.
    std::string Code(const std::string& ticket)
    {
        const Reply reply = Call(*service_, "CreateRecoveryCode", json::object(), ticket);
        EXPECT_TRUE(reply.ok) << reply.body.dump();
        return reply.ok ? reply.body["RecoveryCode"].get<std::string>() : std::string();
    }
    // Without a service argument the call goes to the fixture's own; a test with two servers
    // passes the second one here.
    Reply Recover(const std::string& code, const std::string& device, const std::string& ticket, bool keepOthers,
                  Service* service = nullptr)
    {
        return Call(service ? *service : *service_, "RecoverAccount",
                    {{"RecoveryCode", code}, {"AndroidDeviceId", device}, {"KeepOtherDevices", keepOthers}}, ticket);
    }
    Reply Login(const std::string& device, bool create)
    {
        return Call(*service_, "LoginWithAndroidDeviceID", {{"AndroidDeviceId", device}, {"CreateAccount", create}});
    }
    // Signs in without creating an account, so asking changes no ownership. Returns the entity id,
    // or the error code in its place, which lets a test compare directly with "AccountNotFound".
    std::string EntityOf(const std::string& device)
    {
        const Reply reply = Login(device, false);
        return reply.ok ? reply.body["EntityToken"]["Entity"]["Id"].get<std::string>() : reply.code();
    }
    // Tells whether a ticket still opens an account: empty when it does, otherwise the error code
    // such as "NotAuthenticated".
    std::string InventoryCode(const std::string& ticket)
    {
        return Call(*service_, "GetUserInventory", json::object(), ticket).code();
    }
    Reply Buy(const std::string& ticket, const std::string& item, const std::string& currency, int price)
    {
        return Call(*service_, "PurchaseItem",
                    {{"ItemId", item}, {"VirtualCurrency", currency}, {"Price", price}, {"CatalogVersion", "Items"}}, ticket);
    }

    // Atomic because a service may read the time while a test moves it. Milliseconds, so a span in
    // seconds is multiplied by 1000 before it is added.
    std::shared_ptr<std::atomic<std::int64_t>> now_ = std::make_shared<std::atomic<std::int64_t>>(kStartMs);
};

TEST_P(AccountsTest, ARecoveryCodeIsLongRandomAndANewOneReplacesTheOld)
{
    const std::string ticket = SignIn("phone-A");
    const std::string first = Code(ticket);
    // 24 characters of an alphabet without look-alike letters, in groups of four: 120 bits.
    EXPECT_TRUE(std::regex_match(first, std::regex("([0-9A-HJKMNP-TV-Z]{4}-){5}[0-9A-HJKMNP-TV-Z]{4}"))) << first;
    const std::string second = Code(ticket);
    EXPECT_NE(first, second);
    // A code drawn for another account must differ too, not just two draws for the same one.
    EXPECT_NE(Code(SignIn("phone-B")), second);

    const std::string newPhone = SignIn("phone-C");
    // The replaced code is tried while its successor is still unused, so the refusal comes from
    // the replacement and not from a recovery that already took place.
    const Reply old = Recover(first, "phone-C", newPhone, true);
    EXPECT_EQ(old.code(), "InvalidRecoveryCode");
    EXPECT_TRUE(Recover(second, "phone-C", newPhone, true).ok);
}

TEST_P(AccountsTest, TheCodeMovesTheAccountToTheNewDeviceKeepingOrDroppingTheOldOne)
{
    // Both rounds run on the same database, so each uses device names of its own; otherwise the
    // second would find the accounts of the first.
    for (bool keepOld : {true, false}) {
        SCOPED_TRACE(keepOld ? "old device kept" : "old device dropped");
        const std::string oldDevice = std::string("old-") + (keepOld ? "kept" : "dropped");
        const std::string newDevice = std::string("new-") + (keepOld ? "kept" : "dropped");
        const std::string oldTicket = SignIn(oldDevice);
        // Marks the old account: the 300 GM spent here leave the 200 checked after the move,
        // together with the one item bought.
        ASSERT_TRUE(Buy(oldTicket, "GROMMEK", "GM", 300).ok);
        const std::string entity = EntityOf(oldDevice);
        const std::string code = Code(oldTicket);

        // The new device first gets an account of its own, so the move has to take it away from
        // that account and end this ticket.
        const std::string freshTicket = SignIn(newDevice);
        const Reply moved = Recover(code, newDevice, freshTicket, keepOld);
        ASSERT_TRUE(moved.ok) << moved.body.dump();
        EXPECT_EQ(moved.body["EntityToken"]["Entity"]["Id"], entity);
        // The new device's ticket now opens the recovered account with its wallet and items.
        const auto inventory = Inventory(moved.body["SessionTicket"].get<std::string>());
        EXPECT_EQ(inventory["VirtualCurrency"]["GM"], 200);
        ASSERT_EQ(inventory["Inventory"].size(), 1u);
        EXPECT_EQ(inventory["Inventory"][0]["ItemId"], "GROMMEK");
        // Its sign-in leads there from now on; the ticket of its own fresh account is over.
        EXPECT_EQ(EntityOf(newDevice), entity);
        EXPECT_EQ(InventoryCode(freshTicket), "NotAuthenticated");

        // Keeping the old device leaves both its sign-in and its running session in place.
        // Dropping it must end both: a session left open would still reach the account after the
        // device was cut off.
        if (keepOld) {
            EXPECT_EQ(EntityOf(oldDevice), entity);
            EXPECT_EQ(InventoryCode(oldTicket), "");
        } else {
            EXPECT_EQ(EntityOf(oldDevice), "AccountNotFound");
            EXPECT_EQ(InventoryCode(oldTicket), "NotAuthenticated");
        }
    }
}

TEST_P(AccountsTest, ACodeWorksOnce)
{
    const std::string code = Code(SignIn("phone-A"));
    ASSERT_TRUE(Recover(code, "phone-B", SignIn("phone-B"), true).ok);
    // phone-C asks under its own account, so the refusal can only stem from the code being spent,
    // not from anything phone-B did.
    EXPECT_EQ(Recover(code, "phone-C", SignIn("phone-C"), true).code(), "InvalidRecoveryCode");
}

TEST_P(AccountsTest, ACodeIsReadTheWayPeopleTypeIt)
{
    const std::string ticket = SignIn("phone-A");
    std::string code = Code(ticket);
    // Lower case, blanks for dashes, and the letter O for a zero where the code has one.
    std::string typed;
    // Turns a piece such as "AB0C-1D" into "aboc 1d": the dash becomes a blank, the zero a small
    // o, and the rest lower case.
    for (char c : code) typed += c == '-' ? ' ' : c == '0' ? 'o' : static_cast<char>(std::tolower(c));
    // The added blanks at both ends must be ignored as well.
    EXPECT_TRUE(Recover("  " + typed + " ", "phone-B", SignIn("phone-B"), true).ok);
}

TEST_P(AccountsTest, AWrongCodeSaysSoTheSameWayWhateverItIs)
{
    const std::string deletedTicket = SignIn("phone-gone");
    // Drawn before the deletion, so this is a code that was once valid and whose account is gone.
    const std::string deletedCode = Code(deletedTicket);
    ASSERT_TRUE(Call(*service_, "DeleteAccount", json::object(), deletedTicket).ok);
    const std::string ticket = SignIn("phone-B");
    // A well-formed code nobody was given, text of the wrong shape, an empty field, and the code
    // of a deleted account. Up to three of them count against phone-B, so the default limit must
    // leave room for that many.
    const std::string tries[] = {"0000-0000-0000-0000-0000-0000", "not a code", "", deletedCode};
    for (const std::string& code : tries) {
        const Reply reply = Recover(code, "phone-B", ticket, true);
        // An empty code is a fault in the request and not a guess, so it alone gets a different
        // answer.
        if (code.empty()) {
            EXPECT_EQ(reply.code(), "InvalidRequest");
            continue;
        }
        EXPECT_EQ(reply.code(), "InvalidRecoveryCode") << code;
        EXPECT_EQ(reply.message(), kWrongCode) << code;
        // Details would let a caller tell a malformed code from an unknown or deleted one.
        // contains() is asked first because operator[] on a const json must not be given a missing
        // key.
        EXPECT_FALSE(reply.body.contains("ErrorDetails") && !reply.body["ErrorDetails"].empty()) << reply.body.dump();
    }
    // The device still belongs to its own account.
    EXPECT_EQ(InventoryCode(ticket), "");
}

TEST_P(AccountsTest, WrongCodesAreLimitedPerAccountAcrossServers)
{
    const std::string code = Code(SignIn("phone-A"));
    const std::string ticket = SignIn("phone-B");
    // A second service on the same database: another server behind the balancer.
    std::unique_ptr<Service> second = Start();
    ASSERT_NE(second, nullptr);
    // Even rounds go to the fixture's service and odd ones to the second. If each server kept its
    // own count, it would see only about half of the guesses and neither would refuse the next
    // one.
    for (int i = 0; i < kDefaultRecoveryAttempts; ++i)
        EXPECT_EQ(Recover("0000-0000-0000-0000-0000-0000", "phone-B", ticket, true, i % 2 ? second.get() : nullptr).code(),
                  "InvalidRecoveryCode")
            << i;
    // Now even the right code waits, on either server.
    EXPECT_EQ(Recover(code, "phone-B", ticket, true).code(), "TooManyAttempts");
    // Asked of both servers, since a refusal from one alone would not show that the count is
    // shared.
    EXPECT_EQ(Recover(code, "phone-B", ticket, true, second.get()).code(), "TooManyAttempts");
    // Another device is not held up.
    EXPECT_TRUE(Recover(Code(SignIn("phone-A")), "phone-C", SignIn("phone-C"), true).ok);

    *now_ += static_cast<std::int64_t>(kDefaultRecoveryWindowSeconds) * 1000;
    // phone-C was moved to phone-A's account above, so this draws another code for that account;
    // the one before it was spent by the move.
    const std::string again = Code(SignIn("phone-C"));
    // phone-B still leads to the account that used up its guesses. The clock stood still during
    // them, so exactly one full window has passed and the limit must have ended.
    EXPECT_TRUE(Recover(again, "phone-B", SignIn("phone-B"), true).ok);
}

TEST_P(AccountsTest, ANewDeviceIdPerGuessBuysNoMoreGuesses)
{
    const std::string code = Code(SignIn("phone-A"));
    const std::string ticket = SignIn("phone-B");
    // Each guess names a different free device under the same ticket, so a limit counted per
    // device id would never fill up.
    for (int i = 0; i < kDefaultRecoveryAttempts; ++i)
        EXPECT_EQ(Recover("0000-0000-0000-0000-0000-0000", "free-" + std::to_string(i), ticket, true).code(),
                  "InvalidRecoveryCode")
            << i;
    // Calls Handle directly because the wait is read from the error of the Response.
    const Response refused = service_->Handle(
        "RecoverAccount", json{{"RecoveryCode", code}, {"AndroidDeviceId", "free-new"}}.dump(), ticket);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, BackendErrorCode::TooManyAttempts);
    // The wait is the rest of the window the first wrong code opened.
    EXPECT_EQ(refused.error().retryAfterSeconds, kDefaultRecoveryWindowSeconds);
    *now_ += 60 * 1000;
    // The refused tries neither restart nor lengthen the wait: 60 seconds later it is the window
    // less 60, still counted from the first wrong code.
    EXPECT_EQ(Recover(code, "free-new", ticket, true, nullptr).code(), "TooManyAttempts");
    EXPECT_EQ(service_->Handle("RecoverAccount", json{{"RecoveryCode", code}, {"AndroidDeviceId", "free-new"}}.dump(), ticket)
                  .error()
                  .retryAfterSeconds,
              kDefaultRecoveryWindowSeconds - 60);
}

TEST_P(AccountsTest, WrongCodesAreLimitedPerClientAddressWhateverAccountGuesses)
{
    const std::string code = Code(SignIn("phone-A"));
    // Signs the device in first, so each new device name guesses from a new account.
    // KeepOtherDevices is left out, which the service accepts, as the last recovery of this test
    // shows.
    auto recoverFrom = [&](std::string_view address, const std::string& guess, const std::string& device) {
        const std::string ticket = SignIn(device);
        return service_->Handle("RecoverAccount", json{{"RecoveryCode", guess}, {"AndroidDeviceId", device}}.dump(),
                                ticket, CallOrigin{{}, address});
    };
    // A new account per guess, each under its own limit, still shares the address's.
    for (int i = 0; i < kDefaultRecoveryAttemptsPerAddress; ++i)
        EXPECT_EQ(recoverFrom("203.0.113.9", "0000-0000-0000-0000-0000-0000", "guesser-" + std::to_string(i)).error().code,
                  BackendErrorCode::InvalidRecoveryCode)
            << i;
    // This account has made no wrong guess yet and the code is right, so only the address can be
    // what holds it back.
    const Response held = recoverFrom("203.0.113.9", code, "guesser-last");
    ASSERT_FALSE(held.ok());
    EXPECT_EQ(held.error().code, BackendErrorCode::TooManyAttempts);
    // A missing wait counts as 0 here and fails the check too.
    EXPECT_GT(held.error().retryAfterSeconds.value_or(0), 0);
    // Another address is not held up.
    EXPECT_TRUE(recoverFrom("198.51.100.4", code, "phone-elsewhere").ok());
}

TEST_P(AccountsTest, OnlyTheSignedInDeviceOrAFreeOneCanBeMoved)
{
    const std::string code = Code(SignIn("phone-A"));
    const std::string victim = SignIn("phone-victim");
    const std::string ticket = SignIn("phone-B");
    // phone-B's ticket asks to move a device that signs in to somebody else's account. Allowing it
    // would let any player redirect another player's phone.
    const Reply reply = Recover(code, "phone-victim", ticket, true);
    EXPECT_EQ(reply.code(), "InvalidRequest");
    EXPECT_NE(EntityOf("phone-victim"), EntityOf("phone-A"));
    // The other player's session must survive the refused attempt as well.
    EXPECT_EQ(InventoryCode(victim), "");
    // Without a session nothing is tried.
    EXPECT_EQ(Recover(code, "phone-B", "", true).code(), "NotAuthenticated");
    // A device no account holds yet may be moved.
    EXPECT_TRUE(Recover(code, "phone-new", ticket, true).ok);
    EXPECT_EQ(EntityOf("phone-new"), EntityOf("phone-A"));
}

TEST_P(AccountsTest, AnyDeviceThatSignsInCanBeMovedAndOverlongFieldsAreNamed)
{
    std::string wide; // 256 characters, 512 bytes: as long as a device id may be
    // The letter takes two bytes in UTF-8, so an id of 256 characters passes only where the length
    // is counted in characters and not in bytes.
    for (int i = 0; i < 256; ++i) wide += "\u00e9";
    const std::string code = Code(SignIn("phone-A"));
    const std::string ticket = SignIn(wide);
    EXPECT_TRUE(Recover(code, wide, ticket, true).ok);
    EXPECT_EQ(EntityOf(wide), EntityOf("phone-A"));

    // An overlong code is answered as a bad request that names the field, not as a wrong code.
    const Reply longCode = Recover(std::string(65, 'A'), "phone-C", SignIn("phone-C"), true);
    EXPECT_EQ(longCode.code(), "InvalidRequest");
    EXPECT_TRUE(longCode.body["ErrorDetails"].contains("RecoveryCode")) << longCode.body.dump();
    // One character past the longest id. The move above already ended this ticket, so the answer
    // InvalidRequest also shows that the fields are checked before the session.
    const Reply longDevice = Recover(code, wide + "x", ticket, true);
    EXPECT_EQ(longDevice.code(), "InvalidRequest");
    EXPECT_TRUE(longDevice.body["ErrorDetails"].contains("AndroidDeviceId")) << longDevice.body.dump();
}

// Reads the service's database directly, as an accountant's query would.
class Inspect {
public:
    // Opens a connection of its own beside the service's. A URL that cannot be parsed fails the
    // test and leaves no connection, and the queries below need one.
    explicit Inspect(const std::string& url)
    {
        std::string error;
        auto target = db::ParseDatabaseUrl(url, &error);
        EXPECT_TRUE(target) << error;
        if (target) conn_ = db::OpenConnection(*target, 5000);
    }
    // The table and condition become part of the SQL text, so they must be fixed strings from the
    // tests; only the account is bound. The condition needs exactly one placeholder. Returns -1
    // when no row comes back, so that a query without a result cannot pass for a count of 0.
    std::int64_t Count(const std::string& table, const std::string& where, std::int64_t account)
    {
        auto q = conn_->Prepare(("SELECT COUNT(*) FROM " + table + " WHERE " + where).c_str());
        // Parameters are numbered from 1, result columns from 0.
        q.Bind(1, account);
        return q.Step() ? q.Int(0) : -1;
    }
    // The same count for a key stored as text, such as the bucket of a rate limit.
    std::int64_t CountText(const std::string& table, const std::string& where, const std::string& value)
    {
        auto q = conn_->Prepare(("SELECT COUNT(*) FROM " + table + " WHERE " + where).c_str());
        q.Bind(1, value);
        return q.Step() ? q.Int(0) : -1;
    }
    // Returns 0 when no account has this entity id, which the tests take as "no such account".
    std::int64_t AccountOf(const std::string& entity)
    {
        auto q = conn_->Prepare("SELECT id FROM accounts WHERE entity_id = ?");
        q.Bind(1, entity);
        return q.Step() ? q.Int(0) : 0;
    }
    std::string EntityOf(std::int64_t account)
    {
        auto q = conn_->Prepare("SELECT entity_id FROM accounts WHERE id = ?");
        q.Bind(1, account);
        return q.Step() ? q.Text(0) : std::string();
    }
    // Empty when the account has no deletion row, which keeps "not deleted" apart from any real
    // time.
    std::optional<std::int64_t> DeletedAt(std::int64_t account)
    {
        auto q = conn_->Prepare("SELECT deleted_at FROM account_deletions WHERE account_id = ?");
        q.Bind(1, account);
        if (!q.Step()) return std::nullopt;
        return q.Int(0);
    }
    // Per code, the sum of the account's ledger rows and whether one closed it for the deletion.
    std::map<std::string, std::pair<std::int64_t, bool>> LedgerOf(std::int64_t account)
    {
        std::map<std::string, std::pair<std::int64_t, bool>> out;
        auto q = conn_->Prepare("SELECT code, amount, reason FROM ledger WHERE account_id = ?");
        q.Bind(1, account);
        while (q.Step()) {
            // The first row of a code creates its entry as {0, false}. Rows of 500 and -300
            // followed by a closing -200 then add up to {0, true}.
            auto& [sum, closed] = out[q.Text(0)];
            sum += q.Int(1);
            closed = closed || q.Text(2) == "account_deleted";
        }
        return out;
    }
    // Gives each purchase as transaction id, blank, product id. The query sets no order, so
    // comparing the whole list is dependable for a single row only.
    std::vector<std::string> ReceiptsOf(std::int64_t account)
    {
        std::vector<std::string> out;
        auto q = conn_->Prepare("SELECT transaction_id, product_id FROM store_purchases WHERE account_id = ?");
        q.Bind(1, account);
        while (q.Step()) out.push_back(q.Text(0) + " " + q.Text(1));
        return out;
    }

private:
    std::unique_ptr<db::Connection> conn_;
};

TEST_P(AccountsTest, ADeletedAccountCannotSignInAndOnlyItsAnonymousPurchaseRecordsRemain)
{
    const std::string ticket = SignIn("phone-A");
    const std::string entity = EntityOf("phone-A");
    ASSERT_TRUE(Buy(ticket, "GROMMEK", "GM", 300).ok);
    const std::string receipt = R"({"orderId":"GPA.1","packageName":"com.zephonarena.game","productId":"COIN_PACK_S",)"
                                R"("purchaseTime":)" + std::to_string(now_->load()) + R"(,"purchaseState":0,"purchaseToken":"token-1",)"
                                R"("obfuscatedAccountId":")" + ObfuscatedAccountIdOf(entity) + R"("})";
    // The signature covers the exact text of the receipt, so the same string has to be signed and
    // sent.
    const json google{{"CurrencyCode", "USD"}, {"PurchasePrice", 99}, {"ReceiptJson", receipt},
                      {"Signature", SignWithSandboxKey(receipt)}};
    const Reply validated = Call(*service_, "ValidateGooglePlayPurchase", google, ticket);
    ASSERT_TRUE(validated.ok) << validated.body.dump();
    // Drawn only so that a recovery code exists; without it the check for leftover codes would
    // prove nothing.
    Code(ticket);
    Inspect inspect(databaseUrl_);
    // Has to be read before the deletion, which gives the row a new entity id and so breaks this
    // lookup.
    const std::int64_t accountId = inspect.AccountOf(entity);
    // With an id of 0 the counts below would come out as 0 whatever the deletion did, so the test
    // stops here.
    ASSERT_NE(accountId, 0);

    const Reply deleted = Call(*service_, "DeleteAccount", json::object(), ticket);
    ASSERT_TRUE(deleted.ok) << deleted.body.dump();

    // It can no longer sign in: the ticket is over and the device leads nowhere.
    EXPECT_EQ(InventoryCode(ticket), "NotAuthenticated");
    EXPECT_EQ(EntityOf("phone-A"), "AccountNotFound");
    // The same phone signing in afresh starts a new account.
    const Reply fresh = Login("phone-A", true);
    ASSERT_TRUE(fresh.ok);
    EXPECT_TRUE(fresh.body["NewlyCreated"].get<bool>());
    EXPECT_NE(fresh.body["EntityToken"]["Entity"]["Id"], entity);

    // What remains of it: the account row under a new random id nobody holds, its deletion
    // time, and its purchase record for accounting; no device, session, code, wallet or item.
    for (const char* table : {"device_logins", "sessions", "recovery_codes", "balances", "item_instances", "purchase_requests"})
        EXPECT_EQ(inspect.Count(table, "account_id = ?", accountId), 0) << table;
    EXPECT_EQ(inspect.AccountOf(entity), 0);
    EXPECT_FALSE(inspect.EntityOf(accountId).empty());
    // The clock never moves in this test, so the deletion carries the start time.
    EXPECT_EQ(inspect.DeletedAt(accountId), kStartMs);
    EXPECT_EQ(inspect.ReceiptsOf(accountId), (std::vector<std::string>{"GPA.1 COIN_PACK_S"}));
    // Its ledger stays too: what it held was taken by closing rows, so every code adds up to 0.
    const auto ledger = inspect.LedgerOf(accountId);
    for (const char* code : {"CN", "GM", "GROMMEK", "COIN_PACK_S"}) {
        // Asked first because at() throws for a code the ledger does not have.
        ASSERT_TRUE(ledger.contains(code)) << code;
        EXPECT_EQ(ledger.at(code).first, 0) << code;
        EXPECT_TRUE(ledger.at(code).second) << code;
    }

    // Its store purchase stays spent: the receipt names the deleted account, so the new one is refused it.
    EXPECT_EQ(Call(*service_, "ValidateGooglePlayPurchase", google, fresh.body["SessionTicket"].get<std::string>()).code(),
              "ReceiptNotForThisAccount");
}

TEST_P(AccountsTest, ADeletedAccountLeavesNoCountOfItsWrongCodes)
{
    const std::string ticket = SignIn("phone-A");
    const std::string other = SignIn("phone-B");
    Inspect inspect(databaseUrl_);
    // Both ids are read while both entity ids still lead to their accounts.
    const std::int64_t deleted = inspect.AccountOf(EntityOf("phone-A"));
    const std::int64_t kept = inspect.AccountOf(EntityOf("phone-B"));
    // One wrong code from each account, so that each has a count of its own to lose or keep.
    for (const auto& [device, deviceTicket] : {std::pair{"phone-A", ticket}, std::pair{"phone-B", other}})
        EXPECT_EQ(Recover("0000-0000-0000-0000-0000-0000", device, deviceTicket, true).code(), "InvalidRecoveryCode");
    auto counts = [&](std::int64_t account) {
        return inspect.CountText("rate_limits", "bucket = ?", "recovery:account:" + std::to_string(account));
    };
    // Shows that the bucket name built above is the one the service writes. With a wrong name, the
    // 0 expected after the deletion would hold without anything having been removed.
    ASSERT_EQ(counts(deleted), 1);

    ASSERT_TRUE(Call(*service_, "DeleteAccount", json::object(), ticket).ok);
    EXPECT_EQ(counts(deleted), 0);
    // Another player's count stays.
    EXPECT_EQ(counts(kept), 1);
}

// GoogleTest runs a TEST_P body only for a suite that has been instantiated, so the tests above
// depend on this line.
ZEPHON_ON_BOTH_STORAGE_ENGINES(AccountsTest);

} // namespace
} // namespace backend::testing
