// Sign-in with a device id: finds the account linked to the device under the caller's title, or
// creates one with the title's starting balances, and issues a session ticket. One device is one
// account per title: the same phone under the staging title is another player.
#include "Ledger.h"
#include "Operations.h"
#include "backend/Service.h"
#include "protocol/Operations.h"
#include "RequestReader.h"
#include "Sessions.h"

namespace backend {
namespace {

// Signs the linked account in; nullopt when it was deleted since the link was read.
std::optional<Response> SignInExisting(ServiceContext& ctx, db::Connection& conn, std::int64_t accountRowId)
{
    db::Transaction tx(conn, db::Transaction::Kind::Write);
    std::string entityId;
    {
        auto q = conn.Prepare("SELECT a.entity_id FROM accounts a WHERE a.id = ? "
                              "AND NOT EXISTS (SELECT 1 FROM account_deletions x WHERE x.account_id = a.id)");
        q.Bind(1, accountRowId);
        if (!q.Step()) return std::nullopt;
        entityId = q.Text("entity_id");
    }
    const std::string ticket = sessions::Issue(conn, accountRowId, ctx.Now(), ctx.settings);
    tx.Commit();
    return SignInReply(ticket, false, entityId);
}

// Makes an account linked to the device; nullopt when another sign-in linked the device first.
std::optional<Response> SignUp(ServiceContext& ctx, db::Connection& conn, const Caller& caller, std::string_view kind,
                               std::string_view deviceId)
{
    db::Transaction tx(conn, db::Transaction::Kind::Write);
    const std::int64_t now = ctx.Now();
    // A random row id, not the next one: new accounts then spread over the indexes instead of
    // all landing on their last page, where concurrent sign-ins would conflict and rerun.
    const Account account{RandomRowId(), NewEntityId()};
    conn.Prepare("INSERT INTO accounts (id, entity_id, created_at, title_id) VALUES (?, ?, ?, ?)")
        .Bind(1, account.rowId)
        .Bind(2, account.entityId)
        .Bind(3, now)
        .Bind(4, caller.titleId)
        .Run();
    // The device's key decides: of two sign-ups of one device, the second breaks the key and its
    // whole transaction goes (a write nobody read before cannot make anyone else's sign-in run
    // again). Nothing waits for the link's answer: the rest goes with it, and the commit says.
    try {
        conn.Prepare("INSERT INTO device_logins (title_id, kind, device_id, account_id) VALUES (?, ?, ?, ?)")
            .Bind(1, caller.titleId)
            .Bind(2, kind)
            .Bind(3, deviceId)
            .Bind(4, account.rowId)
            .Run();
        for (const auto& currency : ctx.title.currencies)
            ledger::AddToBalance(conn, account.rowId, currency.code, currency.initialBalance,
                                 {ledger::reason::kSignUp, {}, {}, now});
        const std::string ticket = sessions::Issue(conn, account.rowId, now, ctx.settings, sessions::Account::New);
        tx.Commit();
        return SignInReply(ticket, true, account.entityId);
    } catch (const db::DatabaseError& e) {
        // The account goes with the rolled-back transaction.
        if (e.constraint()) return std::nullopt;
        throw;
    }
}

Response Login(ServiceContext& ctx, std::string_view requestJson, const Caller& caller, std::string_view idField,
               std::string_view kind)
{
    RequestReader request(requestJson);
    const std::string deviceId = request.String(idField, true, kMaxDeviceIdCharacters);
    const bool createAccount = request.Bool("CreateAccount");
    if (!request.ok()) return Response::Failure(request.error());

    auto conn = ctx.pool.Acquire();
    // A device linked or unlinked between the read and the write is read again; that race is
    // lost at most once a step, so a few rounds settle it.
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        const auto linked = LinkedAccount(*conn, caller.titleId, kind, deviceId);
        if (linked) {
            if (auto reply = SignInExisting(ctx, *conn, *linked)) return std::move(*reply);
            continue;
        }
        if (!createAccount)
            return Response::Failure(Error(BackendErrorCode::AccountNotFound,
                                           "No account is linked to this device id, and none was to be created"));
        if (auto reply = SignUp(ctx, *conn, caller, kind, deviceId)) return std::move(*reply);
    }
    throw db::DatabaseError(db::DatabaseError::Cause::Retryable, "the device's link kept changing during the sign-in");
}

} // namespace

// The account the device is linked to under the title, read on its own, outside any write
// transaction. Inside a serializable one the read would lock the part of the index it looked at,
// and device ids close together (one client counting up) would then make every sign-in beside
// them run again. The write transaction checks what it relies on by the account's own row.
std::optional<std::int64_t> LinkedAccount(db::Connection& conn, std::string_view titleId, std::string_view kind,
                                          std::string_view deviceId)
{
    auto q = conn.Prepare("SELECT account_id FROM device_logins WHERE title_id = ? AND kind = ? AND device_id = ?");
    q.Bind(1, titleId).Bind(2, kind).Bind(3, deviceId);
    if (!q.Step()) return std::nullopt;
    return q.Int("account_id");
}

std::string NewEntityId()
{
    // Eight bytes are 64 random bits, which take 16 hex digits to write.
    constexpr std::size_t kEntityIdBytes = 8;
    return RandomHex(kEntityIdBytes);
}

Response SignInReply(std::string_view ticket, bool newlyCreated, std::string_view entityId)
{
    Json result;
    result["SessionTicket"] = ticket;
    result["NewlyCreated"] = newlyCreated;
    result["EntityToken"]["Entity"]["Id"] = entityId;
    result["EntityToken"]["Entity"]["Type"] = kPlayerEntityType;
    return Response::Success(Dump(result));
}

void AddSignInOperations(OperationTable& table)
{
    for (const auto name : {protocol::op::LoginWithAndroidDeviceID, protocol::op::LoginWithIOSDeviceID}) {
        const protocol::DeviceIdField device = protocol::FindOperation(name)->deviceId;
        table.emplace(name, [device](ServiceContext& ctx, std::string_view request, const Caller& caller) {
            return Login(ctx, request, caller, device.field, device.kind);
        });
    }
}

} // namespace backend
