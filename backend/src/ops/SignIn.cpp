// Sign-in with a device id: finds the account linked to the device under the caller's title, or
// creates one with the title's starting balances, and issues a session ticket. One device is one
// account per title: the same phone under the staging title is another player.
#include "Ledger.h"
#include "Operations.h"
#include "backend/Service.h"
#include "RequestReader.h"
#include "Sessions.h"

namespace backend {
namespace {

Response Login(ServiceContext& ctx, std::string_view requestJson, const Caller& caller, const char* idField,
               std::string_view kind)
{
    RequestReader request(requestJson);
    const std::string deviceId = request.String(idField, true, kMaxDeviceIdCharacters);
    const bool createAccount = request.Bool("CreateAccount");
    if (!request.ok()) return Response::Failure(request.error());

    auto conn = ctx.pool.Acquire();
    db::Transaction tx(*conn, db::Transaction::Kind::Write);
    const std::int64_t now = ctx.Now();
    std::optional<Account> account;
    bool created = false;
    {
        auto q = conn->Prepare("SELECT a.id, a.entity_id FROM device_logins d JOIN accounts a ON a.id = d.account_id "
                               "WHERE d.title_id = ? AND d.kind = ? AND d.device_id = ?");
        q.Bind(1, caller.titleId).Bind(2, kind).Bind(3, deviceId);
        if (q.Step()) account = Account{q.Int(0), q.Text(1)};
    }
    if (!account) {
        if (!createAccount)
            return Response::Failure(Error(BackendErrorCode::AccountNotFound,
                                           "No account is linked to this device id, and none was to be created"));
        // A random row id, not the next one: new accounts then spread over the indexes instead of
        // all landing on their last page, where concurrent sign-ins would conflict and rerun.
        account = Account{RandomRowId(), NewEntityId()};
        conn->Prepare("INSERT INTO accounts (id, entity_id, created_at, title_id) VALUES (?, ?, ?, ?)")
            .Bind(1, account->rowId)
            .Bind(2, account->entityId)
            .Bind(3, now)
            .Bind(4, caller.titleId)
            .Run();
        conn->Prepare("INSERT INTO device_logins (title_id, kind, device_id, account_id) VALUES (?, ?, ?, ?)")
            .Bind(1, caller.titleId)
            .Bind(2, kind)
            .Bind(3, deviceId)
            .Bind(4, account->rowId)
            .Run();
        for (const auto& currency : ctx.title.currencies)
            ledger::AddToBalance(*conn, account->rowId, currency.code, currency.initialBalance,
                                 {ledger::reason::kSignUp, {}, {}, now});
        created = true;
    }
    const std::string ticket = sessions::Issue(*conn, account->rowId, now, ctx.settings,
                                               created ? sessions::Account::New : sessions::Account::Existing);
    tx.Commit();
    return SignInReply(ticket, created, account->entityId);
}

} // namespace

std::string NewEntityId()
{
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
    table["LoginWithAndroidDeviceID"] = [](ServiceContext& ctx, std::string_view request, const Caller& caller) {
        return Login(ctx, request, caller, "AndroidDeviceId", "android");
    };
    table["LoginWithIOSDeviceID"] = [](ServiceContext& ctx, std::string_view request, const Caller& caller) {
        return Login(ctx, request, caller, "DeviceId", "ios");
    };
}

} // namespace backend
