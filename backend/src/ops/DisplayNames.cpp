// The name other players see instead of the account's entity id. A player sets it once; it is
// unique within the title whatever its case, so nobody can pass for another by capitals alone.
// Letters and digits of plain ASCII only, with a few joining marks and single inner spaces: a
// name must read the same on every screen and not hide behind look-alike characters.
#include <cctype>
#include <string>

#include "Operations.h"
#include "RequestReader.h"
#include "protocol/Operations.h"

namespace backend {
namespace {

constexpr std::size_t kMinDisplayNameCharacters = 3;
constexpr std::size_t kMaxDisplayNameCharacters = 20;

// Why the name cannot be a display name; empty when it can.
std::string DisplayNameFault(const std::string& name)
{
    if (name.size() < kMinDisplayNameCharacters || name.size() > kMaxDisplayNameCharacters)
        return "must be " + std::to_string(kMinDisplayNameCharacters) + " to " + std::to_string(kMaxDisplayNameCharacters)
            + " characters long";
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (std::isalnum(c) && c < 0x80) continue;
        if (c == '_' || c == '-' || c == '.') continue;
        if (c == ' ') {
            if (i == 0 || i + 1 == name.size() || name[i + 1] == ' ')
                return "may hold spaces only between words, one at a time";
            continue;
        }
        return "may hold only letters A-Z, digits, '_', '-', '.' and spaces";
    }
    return {};
}

// The form two names share when they differ only in case.
std::string NameKey(const std::string& name)
{
    std::string key = name;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

Response SetDisplayName(ServiceContext& ctx, std::string_view requestJson, const Caller& caller)
{
    RequestReader request(requestJson);
    // Read with room to spare, so that a name just too long is told its length rather than cut.
    const std::string name = request.String("DisplayName", true, kMaxNameCharacters);
    if (!request.ok()) return Response::Failure(request.error());
    if (const std::string fault = DisplayNameFault(name); !fault.empty())
        return Response::Failure(Error(BackendErrorCode::InvalidRequest, "The request is not valid").AddDetail("DisplayName", fault));

    SignedInTransaction call(ctx, caller, db::Transaction::Kind::Write);
    if (!call.account) return Response::Failure(call.error);
    Json result;
    result["DisplayName"] = name;
    {
        auto q = call.conn->Prepare("SELECT display_name FROM accounts WHERE id = ?");
        q.Bind(1, call.account->rowId);
        if (q.Step() && !q.IsNull(0)) {
            // The same name again is a repeated call whose answer was lost: it is already done.
            if (q.Text(0) == name) return Response::Success(Dump(result));
            return Response::Failure(Error(BackendErrorCode::DisplayNameAlreadySet, "The display name was set before and cannot change"));
        }
    }
    const std::string key = NameKey(name);
    {
        auto q = call.conn->Prepare("SELECT 1 FROM accounts WHERE title_id = ? AND display_name_key = ?");
        q.Bind(1, caller.titleId).Bind(2, key);
        if (q.Step()) return Response::Failure(Error(BackendErrorCode::DisplayNameTaken, "Another player already has that display name"));
    }
    call.conn->Prepare("UPDATE accounts SET display_name = ?, display_name_key = ? WHERE id = ?")
        .Bind(1, name)
        .Bind(2, key)
        .Bind(3, call.account->rowId)
        .Run();
    call.tx.Commit();
    return Response::Success(Dump(result));
}

} // namespace

void AddDisplayNameOperations(OperationTable& table) { table.emplace(protocol::op::SetDisplayName, SetDisplayName); }

} // namespace backend
