// The title's leaderboards: its best players, and the players just above and below the caller.
#include "Operations.h"
#include "Ratings.h"
#include "RequestReader.h"
#include "protocol/Operations.h"

namespace backend {
namespace {

constexpr int kTopEntries = 100;
constexpr int kNeighbours = 10;

Json EntryJson(const ratings::LeaderboardEntry& entry)
{
    Json j;
    j["Position"] = entry.position;
    j["EntityId"] = entry.entityId;
    j["DisplayName"] = entry.displayName;
    j["Rating"] = entry.rating.rating;
    j["Deviation"] = entry.rating.deviation;
    j["Volatility"] = entry.rating.volatility;
    j["Matches"] = entry.matches;
    return j;
}

Response GetLeaderboard(ServiceContext& ctx, std::string_view requestJson, const Caller& caller)
{
    RequestReader request(requestJson);
    const auto count = request.Int("MaxResultsCount", 1, kTopEntries, false);
    if (!request.ok()) return Response::Failure(request.error());
    SignedInTransaction call(ctx, caller, db::Transaction::Kind::Read);
    if (!call.account) return Response::Failure(call.error);

    Json result;
    auto& board = result["Leaderboard"] = Json::array();
    for (const auto& entry : ratings::Top(*call.conn, caller.titleId, count ? static_cast<int>(*count) : kTopEntries))
        board.push_back(EntryJson(entry));
    call.tx.Commit();
    return Response::Success(Dump(result));
}

Response GetLeaderboardAroundPlayer(ServiceContext& ctx, std::string_view requestJson, const Caller& caller)
{
    RequestReader request(requestJson);
    if (!request.ok()) return Response::Failure(request.error());
    SignedInTransaction call(ctx, caller, db::Transaction::Kind::Read);
    if (!call.account) return Response::Failure(call.error);

    const auto around = ratings::AroundPlayer(*call.conn, call.account->rowId, kNeighbours);
    Json result;
    // A player who has not played a rated match yet stands on no board.
    result["Player"] = around.player ? EntryJson(*around.player) : Json(nullptr);
    auto& board = result["Leaderboard"] = Json::array();
    for (const auto& entry : around.entries) board.push_back(EntryJson(entry));
    call.tx.Commit();
    return Response::Success(Dump(result));
}

} // namespace

void AddLeaderboardOperations(OperationTable& table)
{
    table.emplace(protocol::op::GetLeaderboard, GetLeaderboard);
    table.emplace(protocol::op::GetLeaderboardAroundPlayer, GetLeaderboardAroundPlayer);
}

} // namespace backend
