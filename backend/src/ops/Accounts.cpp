// The player's own account: a recovery code that moves the account to another device, and
// deletion. Codes are long and random, shown once and stored only as their hash; wrong codes
// count against the guessing account and the address it calls from, in the database, so every
// server sees the same count. Not against the device id to be linked: the body names that, and a
// new one per guess would make the guesses endless.
#include <array>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "Ledger.h"
#include "Operations.h"
#include "Ratings.h"
#include "RequestReader.h"
#include "Sessions.h"
#include "protocol/Operations.h"

namespace backend {
namespace {

// Crockford's base32: no I, L, O or U, so a code read aloud or copied by hand survives.
constexpr std::string_view kCodeAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
// 15 random bytes are 120 bits: 24 characters, shown in groups of four.
constexpr std::size_t kCodeBytes = 15;
constexpr std::size_t kCodeLength = 24;
constexpr std::size_t kCodeGroup = 4;
constexpr std::size_t kMaxCodeInput = 64;

struct Device {
    std::string kind;
    std::string id;
};

std::string NewRecoveryCode()
{
    auto random = crypto::RandomBytes(kCodeBytes);
    if (!random) throw std::runtime_error("no secure random bytes");
    std::string code;
    unsigned buffer = 0;
    int bits = 0;
    for (unsigned char byte : *random) {
        buffer = (buffer << 8) | byte;
        bits += 8;
        while (bits >= 5) {
            bits -= 5;
            code += kCodeAlphabet[(buffer >> bits) & 31u];
        }
    }
    return code;
}

// The code as shown: groups of four joined by dashes.
std::string Grouped(const std::string& code)
{
    std::string shown;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (i > 0 && i % kCodeGroup == 0) shown += '-';
        shown += code[i];
    }
    return shown;
}

// What a player typed, as the code it names: case, blanks and dashes ignored, and the letters
// people mistake for digits read as those digits. Empty when it cannot be a code.
std::string NormalisedCode(std::string_view typed)
{
    std::string code;
    for (char c : typed) {
        if (c == '-' || std::isspace(static_cast<unsigned char>(c))) continue;
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (c == 'O') c = '0';
        if (c == 'I' || c == 'L') c = '1';
        if (kCodeAlphabet.find(c) == std::string_view::npos) return {};
        code += c;
    }
    return code.size() == kCodeLength ? code : std::string();
}

// The rate-limit bucket that counts an account's wrong recovery codes.
std::string AccountRecoveryBucket(std::int64_t accountRowId) { return "recovery:account:" + std::to_string(accountRowId); }

std::int64_t WindowMs(const ServiceContext& ctx) { return static_cast<std::int64_t>(ctx.settings.recoveryWindowSeconds) * 1000; }

struct Attempts {
    std::int64_t count = 0;
    // When the window they were counted in ends.
    std::int64_t windowEnd = 0;
};

// How many wrong codes the bucket has shown in the current window.
Attempts FailedAttempts(db::Connection& conn, const std::string& bucket, std::int64_t now, std::int64_t windowMs)
{
    auto q = conn.Prepare("SELECT window_start, attempts FROM rate_limits WHERE bucket = ?");
    q.Bind(1, bucket);
    if (!q.Step() || q.Int("window_start") + windowMs <= now) return {};
    return {q.Int("attempts"), q.Int("window_start") + windowMs};
}

void CountFailedAttempt(db::Connection& conn, const std::string& bucket, std::int64_t now, std::int64_t windowMs)
{
    // A window that has run out starts again with this attempt.
    conn.Prepare("INSERT INTO rate_limits (bucket, window_start, attempts) VALUES (?, ?, 1) "
                 "ON CONFLICT (bucket) DO UPDATE SET "
                 "attempts = CASE WHEN rate_limits.window_start <= ? THEN 1 ELSE rate_limits.attempts + 1 END, "
                 "window_start = CASE WHEN rate_limits.window_start <= ? THEN excluded.window_start "
                 "ELSE rate_limits.window_start END")
        .Bind(1, bucket)
        .Bind(2, now)
        .Bind(3, now - windowMs)
        .Bind(4, now - windowMs)
        .Run();
}

Response CreateRecoveryCode(ServiceContext& ctx, std::string_view requestJson, const Caller& caller)
{
    RequestReader request(requestJson);
    if (!request.ok()) return Response::Failure(request.error());
    SignedInTransaction call(ctx, caller, db::Transaction::Kind::Write);
    if (!call.account) return Response::Failure(call.error);

    const std::string code = NewRecoveryCode();
    // One code per account: a new one replaces the old, which stops working at once.
    call.conn->Prepare("INSERT INTO recovery_codes (account_id, code_hash, created_at) VALUES (?, ?, ?) "
                       "ON CONFLICT (account_id) DO UPDATE SET code_hash = excluded.code_hash, created_at = excluded.created_at")
        .Bind(1, call.account->rowId)
        .BindBlob(2, crypto::Sha256(code))
        .Bind(3, ctx.Now())
        .Run();
    call.tx.Commit();
    Json result;
    result["RecoveryCode"] = Grouped(code);
    return Response::Success(Dump(result));
}

Response RecoverAccount(ServiceContext& ctx, std::string_view requestJson, const Caller& caller)
{
    RequestReader request(requestJson);
    // Device ids are limited in characters, as at sign-in, so every device that signs in can
    // also be moved.
    const std::string typed = request.String("RecoveryCode", true, kMaxCodeInput);
    const std::string android = request.String("AndroidDeviceId", false, kMaxDeviceIdCharacters);
    const std::string ios = request.String("DeviceId", false, kMaxDeviceIdCharacters);
    const bool keepOtherDevices = request.Bool("KeepOtherDevices");
    if (!request.ok()) return Response::Failure(request.error());
    if (android.empty() == ios.empty())
        return Response::Failure(Error(BackendErrorCode::InvalidRequest, "The request is not valid")
                                     .AddDetail("AndroidDeviceId", "exactly one of AndroidDeviceId and DeviceId is required"));
    const Device device{android.empty() ? "ios" : "android", android.empty() ? ios : android};

    SignedInTransaction call(ctx, caller, db::Transaction::Kind::Write);
    if (!call.account) return Response::Failure(call.error);
    // Only the caller's own device, or one linked to no account, can be moved.
    const std::int64_t linked = LinkedAccount(*call.conn, caller.titleId, device.kind, device.id).value_or(0);
    if (linked != 0 && linked != call.account->rowId)
        return Response::Failure(Error(BackendErrorCode::InvalidRequest, "This device is not the one signed in"));

    const std::int64_t now = ctx.Now();
    const std::string accountBucket = AccountRecoveryBucket(call.account->rowId);
    struct Limit {
        std::string bucket;
        int attempts;
    };
    std::vector<Limit> limits{{accountBucket, ctx.settings.recoveryAttempts}};
    if (!caller.address.empty())
        limits.push_back({"recovery:address:" + std::string(caller.address), ctx.settings.recoveryAttemptsPerAddress});
    for (const auto& limit : limits) {
        const Attempts attempts = FailedAttempts(*call.conn, limit.bucket, now, WindowMs(ctx));
        if (attempts.count >= limit.attempts) {
            ServiceError refusal = Error(BackendErrorCode::TooManyAttempts,
                                         "Too many wrong recovery codes; wait a few minutes and try again");
            refusal.retryAfterSeconds = static_cast<int>((attempts.windowEnd - now + 999) / 1000);
            return Response::Failure(std::move(refusal));
        }
    }

    std::optional<Account> recovered;
    if (const std::string code = NormalisedCode(typed); !code.empty()) {
        // A code of another title's account names nothing here.
        auto q = call.conn->Prepare("SELECT a.id, a.entity_id FROM recovery_codes r JOIN accounts a ON a.id = r.account_id "
                                    "WHERE r.code_hash = ? AND a.title_id = ?");
        q.BindBlob(1, crypto::Sha256(code)).Bind(2, caller.titleId);
        if (q.Step()) recovered = Account{q.Int("id"), q.Text("entity_id")};
    }
    if (!recovered) {
        for (const auto& limit : limits) CountFailedAttempt(*call.conn, limit.bucket, now, WindowMs(ctx));
        call.tx.Commit();
        // The same words whether no account has the code or there is no such account at all.
        return Response::Failure(Error(BackendErrorCode::InvalidRecoveryCode, "That recovery code is not valid"));
    }

    if (!keepOtherDevices) {
        call.conn->Prepare("DELETE FROM device_logins WHERE account_id = ?").Bind(1, recovered->rowId).Run();
        sessions::EndAll(*call.conn, recovered->rowId);
    }
    call.conn->Prepare("DELETE FROM device_logins WHERE title_id = ? AND kind = ? AND device_id = ?")
        .Bind(1, caller.titleId)
        .Bind(2, device.kind)
        .Bind(3, device.id)
        .Run();
    call.conn->Prepare("INSERT INTO device_logins (title_id, kind, device_id, account_id) VALUES (?, ?, ?, ?)")
        .Bind(1, caller.titleId)
        .Bind(2, device.kind)
        .Bind(3, device.id)
        .Bind(4, recovered->rowId)
        .Run();
    // This device now speaks for the recovered account only; its code has been used up.
    call.conn->Prepare("DELETE FROM sessions WHERE ticket_hash = ?").BindBlob(1, crypto::Sha256(caller.ticket)).Run();
    call.conn->Prepare("DELETE FROM recovery_codes WHERE account_id = ?").Bind(1, recovered->rowId).Run();
    call.conn->Prepare("DELETE FROM rate_limits WHERE bucket = ?").Bind(1, accountBucket).Run();
    const std::string newTicket = sessions::Issue(*call.conn, recovered->rowId, now, ctx.settings);
    call.tx.Commit();
    return SignInReply(newTicket, false, recovered->entityId);
}

Response DeleteAccount(ServiceContext& ctx, std::string_view requestJson, const Caller& caller)
{
    RequestReader request(requestJson);
    if (!request.ok()) return Response::Failure(request.error());
    SignedInTransaction call(ctx, caller, db::Transaction::Kind::Write);
    if (!call.account) return Response::Failure(call.error);

    const std::int64_t id = call.account->rowId;
    // The account's count of wrong recovery codes names it: it goes with the account.
    call.conn->Prepare("DELETE FROM rate_limits WHERE bucket = ?").Bind(1, AccountRecoveryBucket(id)).Run();
    call.conn->Prepare("DELETE FROM device_logins WHERE account_id = ?").Bind(1, id).Run();
    sessions::EndAll(*call.conn, id);
    call.conn->Prepare("DELETE FROM recovery_codes WHERE account_id = ?").Bind(1, id).Run();
    // What the account held goes through the ledger, so its rows still add up to nothing left.
    const ledger::Entry closing{ledger::reason::kAccountDeleted, {}, {}, ctx.Now()};
    std::vector<std::string> instances;
    {
        auto q = call.conn->Prepare("SELECT instance_id FROM item_instances WHERE account_id = ? ORDER BY seq");
        q.Bind(1, id);
        while (q.Step()) instances.push_back(q.Text("instance_id"));
    }
    for (const auto& instance : instances) ledger::RemoveItem(*call.conn, id, instance, closing);
    std::vector<std::pair<std::string, std::int64_t>> balances;
    {
        auto q = call.conn->Prepare("SELECT currency, amount FROM balances WHERE account_id = ? AND amount <> 0");
        q.Bind(1, id);
        while (q.Step()) balances.emplace_back(q.Text("currency"), q.Int("amount"));
    }
    for (const auto& [currency, amount] : balances) ledger::AddToBalance(*call.conn, id, currency, -amount, closing);
    call.conn->Prepare("DELETE FROM balances WHERE account_id = ?").Bind(1, id).Run();
    // Answers kept for repeated purchase requests: nobody can repeat one any more.
    call.conn->Prepare("DELETE FROM purchase_requests WHERE account_id = ?").Bind(1, id).Run();
    // Off the leaderboards, and the display name free for another player; the rating history
    // stays with the anonymous row, for the matches it belongs to.
    ratings::RemoveFromBoards(*call.conn, id);
    call.conn->Prepare("UPDATE accounts SET display_name = NULL, display_name_key = NULL WHERE id = ?").Bind(1, id).Run();
    // The row stays for the purchase and ledger records that point at it, under a new random id that
    // nobody holds, so nothing leads from a player to them any more.
    const std::string anonymousId = NewEntityId();
    call.conn->Prepare("UPDATE accounts SET entity_id = ? WHERE id = ?").Bind(1, anonymousId).Bind(2, id).Run();
    // The operators' audit rows keep what was done and by whom, but name the account by the same
    // new id, so the old one leads nowhere.
    call.conn->Prepare("UPDATE audit_log SET player = ? WHERE player = ?").Bind(1, anonymousId).Bind(2, call.account->entityId).Run();
    call.conn->Prepare("INSERT INTO account_deletions (account_id, deleted_at) VALUES (?, ?)").Bind(1, id).Bind(2, ctx.Now()).Run();
    call.tx.Commit();
    return Response::Success("{}");
}

} // namespace

void AddAccountOperations(OperationTable& table)
{
    table.emplace(protocol::op::CreateRecoveryCode, CreateRecoveryCode);
    table.emplace(protocol::op::RecoverAccount, RecoverAccount);
    table.emplace(protocol::op::DeleteAccount, DeleteAccount);
}

} // namespace backend
