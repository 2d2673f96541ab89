// The title's leaderboards: its best players, and the players just above and below the caller,
// on the all-time board or the current season's.
#include "Operations.h"
#include "Ratings.h"
#include "RequestReader.h"
#include "Seasons.h"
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

struct BoardChoice {
    std::int64_t season = ratings::kAllTime;
    std::optional<seasons::Season> current;
};

// "Board": "AllTime" (the default) or "Season", the season under way. Before the first season
// the season's board is empty.
std::optional<BoardChoice> ReadBoard(ServiceContext& ctx, RequestReader& request, ServiceError* refusal)
{
    const std::string board = request.String("Board", false);
    BoardChoice choice;
    choice.current = seasons::SeasonAt(ctx.title.seasons, ctx.Now());
    if (board.empty() || board == "AllTime") return choice;
    if (board != "Season") {
        *refusal = Error(BackendErrorCode::InvalidRequest, "The request is not valid").AddDetail("Board", "must be AllTime or Season");
        return std::nullopt;
    }
    // Season numbers start at 1, so a board before the first season is one nobody stands on.
    choice.season = choice.current ? choice.current->number : -1;
    return choice;
}

void DescribeSeason(Json& result, const BoardChoice& choice)
{
    result["Board"] = choice.season == ratings::kAllTime ? "AllTime" : "Season";
    if (!choice.current) {
        result["Season"] = nullptr;
        return;
    }
    result["Season"] = {{"Number", choice.current->number}, {"StartsAt", choice.current->startsAt}, {"EndsAt", choice.current->endsAt}};
}

Response GetLeaderboard(ServiceContext& ctx, std::string_view requestJson, const Caller& caller)
{
    RequestReader request(requestJson);
    const auto count = request.Int("MaxResultsCount", 1, kTopEntries, false);
    ServiceError refusal;
    const auto choice = ReadBoard(ctx, request, &refusal);
    if (!request.ok()) return Response::Failure(request.error());
    if (!choice) return Response::Failure(refusal);
    SignedInTransaction call(ctx, caller, db::Transaction::Kind::Read);
    if (!call.account) return Response::Failure(call.error);

    Json result;
    DescribeSeason(result, *choice);
    auto& board = result["Leaderboard"] = Json::array();
    for (const auto& entry : ratings::Top(*call.conn, caller.titleId, choice->season, count ? static_cast<int>(*count) : kTopEntries))
        board.push_back(EntryJson(entry));
    call.tx.Commit();
    return Response::Success(Dump(result));
}

Response GetLeaderboardAroundPlayer(ServiceContext& ctx, std::string_view requestJson, const Caller& caller)
{
    RequestReader request(requestJson);
    ServiceError refusal;
    const auto choice = ReadBoard(ctx, request, &refusal);
    if (!request.ok()) return Response::Failure(request.error());
    if (!choice) return Response::Failure(refusal);
    SignedInTransaction call(ctx, caller, db::Transaction::Kind::Read);
    if (!call.account) return Response::Failure(call.error);

    const auto around = ratings::AroundPlayer(*call.conn, call.account->rowId, choice->season, kNeighbours);
    Json result;
    DescribeSeason(result, *choice);
    // A player who has not played a rated match (this season) yet stands on no board.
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
