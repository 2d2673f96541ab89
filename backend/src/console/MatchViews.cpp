/*
 * Turns the match, rating and season tables into the JSON that the console's pages show. Each
 * public function reads through the connection it is given and writes nothing, so the caller
 * decides which transaction the reads share. MatchesOf joins two result sets in memory, while
 * RatingsOf and SeasonsOverview run further queries for each board they list. Boards are told
 * apart by a season number, with ratings::kAllTime for the one that spans all seasons. RatingJson
 * gives a rating the same three fields on the boards of an account and in its history.
 */
#include "console/MatchViews.h"

#include <map>

#include "Ratings.h"
#include "Seasons.h"

namespace backend::console {
namespace {

Json RatingJson(const combat_rules::Rating& rating)
{
    return {{"rating", rating.rating}, {"deviation", rating.deviation}, {"volatility", rating.volatility}};
}

Json BoardJson(db::Connection& conn, std::int64_t accountRowId, std::int64_t season, const combat_rules::Rating& rating,
               std::int64_t matches)
{
    Json board = RatingJson(rating);
    board["matches"] = matches;
    // A board on which the account has no position shows 0 instead of leaving the field out.
    board["position"] = ratings::PositionOf(conn, accountRowId, season).value_or(0);
    return board;
}

} // namespace

// Reads the matches first and their rounds second, then files each round under its match through
// `byRow`. One query for all rounds replaces one query for each match.
Json MatchesOf(db::Connection& conn, std::int64_t accountRowId)
{
    Json out = Json::array();
    // Maps a match's row id to its index in `out`. An index stays right while push_back moves the
    // array's elements, where a pointer to an element would not.
    std::map<std::int64_t, std::size_t> byRow;
    {
        // The LEFT JOIN keeps matches that have no void; their three void columns are NULL, and
        // `voided` becomes null. Columns are read by position below, so the order here and the
        // numbers there must change together.
        auto q = conn.Prepare("SELECT m.id, m.match_id, m.kind, m.player_char, m.opponent_char, m.state, m.player_hp, m.opponent_hp, "
                              "m.rounds_played, m.started_at, m.ended_at, m.reward_currency, m.reward, m.daily_cap_reached, "
                              "v.voided_at, v.operator, v.reason FROM matches m LEFT JOIN match_voids v ON v.match_id = m.match_id "
                              "WHERE m.account_id = ? ORDER BY m.started_at DESC, m.id DESC LIMIT ?");
        q.Bind(1, accountRowId).Bind(2, kMatchesShown);
        while (q.Step()) {
            Json m;
            m["matchId"] = q.Text(1);
            m["kind"] = q.Text(2);
            m["playerCharacter"] = q.Text(3);
            m["opponentCharacter"] = q.Text(4);
            m["state"] = q.Text(5);
            m["playerHp"] = q.Int(6);
            m["opponentHp"] = q.Int(7);
            m["roundsPlayed"] = q.Int(8);
            m["startedAt"] = q.Int(9);
            m["endedAt"] = q.IsNull(10) ? Json(nullptr) : Json(q.Int(10));
            m["rewardCurrency"] = q.IsNull(11) ? std::string() : q.Text(11);
            m["reward"] = q.Int(12);
            m["dailyCapReached"] = q.Int(13) != 0;
            m["voided"] = q.IsNull(14) ? Json(nullptr) : Json{{"at", q.Int(14)}, {"operator", q.Text(15)}, {"reason", q.Text(16)}};
            m["rounds"] = Json::array();
            byRow[q.Int(0)] = out.size();
            out.push_back(std::move(m));
        }
    }
    // Without matches there is no round to file, so the second query is spared.
    if (out.empty()) return out;
    auto q = conn.Prepare("SELECT r.match_row, r.round, r.player_move, r.opponent_move, r.player_won, r.player_hp, r.opponent_hp, "
                          "r.decided_at FROM match_rounds r JOIN matches m ON m.id = r.match_row WHERE m.account_id = ? "
                          "ORDER BY r.match_row, r.round");
    q.Bind(1, accountRowId);
    while (q.Step()) {
        const auto it = byRow.find(q.Int(0));
        // The rounds query has no limit and covers the account's whole history, so rounds of
        // matches older than the newest kMatchesShown turn up here and are passed over.
        if (it == byRow.end()) continue;
        out[it->second]["rounds"].push_back({{"round", q.Int(1)},
                                             {"playerMove", q.Text(2)},
                                             {"opponentMove", q.Text(3)},
                                             {"playerWon", q.Int(4) != 0},
                                             {"playerHp", q.Int(5)},
                                             {"opponentHp", q.Int(6)},
                                             {"decidedAt", q.Int(7)}});
    }
    return out;
}

Json RatingsOf(db::Connection& conn, std::int64_t accountRowId, const SeasonCalendar& calendar)
{
    Json out;
    // Set first, so that the key is there, as null, for an account without a rating row.
    out["allTime"] = nullptr;
    {
        auto q = conn.Prepare("SELECT rating, deviation, volatility, matches FROM ratings WHERE account_id = ?");
        q.Bind(1, accountRowId);
        if (q.Step()) {
            const combat_rules::Rating rating{q.Real(0), q.Real(1), q.Real(2)};
            const std::int64_t matches = q.Int(3);
            out["allTime"] = BoardJson(conn, accountRowId, ratings::kAllTime, rating, matches);
        }
    }
    struct SeasonRow {
        std::int64_t season;
        combat_rules::Rating rating;
        std::int64_t matches;
    };
    // The rows are gathered before any board is built, because BoardJson runs a query of its own
    // for each; this way the season query is finished by then.
    std::vector<SeasonRow> rows;
    {
        auto q = conn.Prepare("SELECT season, rating, deviation, volatility, matches FROM season_ratings WHERE account_id = ? "
                              "ORDER BY season DESC");
        q.Bind(1, accountRowId);
        while (q.Step()) rows.push_back({q.Int(0), {q.Real(1), q.Real(2), q.Real(3)}, q.Int(4)});
    }
    auto& seasonsOut = out["seasons"] = Json::array();
    for (const auto& row : rows) {
        Json board = BoardJson(conn, accountRowId, row.season, row.rating, row.matches);
        board["season"] = row.season;
        // A season number that the calendar cannot place still gets its board, just without start
        // and end times.
        if (const auto season = seasons::SeasonNumbered(calendar, row.season)) {
            board["startsAt"] = season->startsAt;
            board["endsAt"] = season->endsAt;
        }
        seasonsOut.push_back(std::move(board));
    }
    return out;
}

Json RatingHistoryOf(db::Connection& conn, std::int64_t accountRowId)
{
    Json out = Json::array();
    auto q = conn.Prepare("SELECT match_id, season, kind, rating_before, deviation_before, volatility_before, rating_after, "
                          "deviation_after, volatility_after, at FROM rating_history WHERE account_id = ? ORDER BY id DESC LIMIT ?");
    q.Bind(1, accountRowId).Bind(2, kRatingChangesShown);
    while (q.Step())
        out.push_back({{"matchId", q.Text(0)},
                       {"season", q.Int(1)},
                       {"kind", q.Text(2)},
                       {"before", RatingJson({q.Real(3), q.Real(4), q.Real(5)})},
                       {"after", RatingJson({q.Real(6), q.Real(7), q.Real(8)})},
                       {"at", q.Int(9)}});
    return out;
}

// Lists at most `shown` seasons, counting down from the one that holds `now`. Each listed season
// costs one count and one call of ratings::Top, so `shown` bounds the work.
Json SeasonsOverview(db::Connection& conn, const SeasonCalendar& calendar, std::string_view titleId, std::int64_t now, int shown,
                     int top)
{
    Json out;
    out["titleId"] = std::string(titleId);
    out["calendar"] = {{"startsAt", calendar.startsAt}, {"lengthDays", calendar.lengthDays}, {"deviationIncrease", calendar.deviationIncrease}};
    const auto current = seasons::SeasonAt(calendar, now);
    out["current"] = current ? Json(current->number) : Json(nullptr);
    auto& list = out["seasons"] = Json::array();
    // No season holds `now`: the list stays empty, `current` is null, and season 1 is offered as
    // the next one when the calendar has it.
    if (!current) {
        if (const auto first = seasons::SeasonNumbered(calendar, 1)) out["next"] = {{"number", 1}, {"startsAt", first->startsAt}};
        return out;
    }
    // With season 5 current and 3 shown this visits 5, 4 and 3; with season 2 current and 12 shown
    // it stops after 1, the lowest number.
    for (std::int64_t number = current->number; number >= 1 && number > current->number - shown; --number) {
        const auto season = seasons::SeasonNumbered(calendar, number);
        // Uses `season` without a check, so the calendar must know every number from 1 to the
        // current one.
        Json s{{"number", number}, {"startsAt", season->startsAt}, {"endsAt", season->endsAt}, {"current", number == current->number}};
        {
            auto q = conn.Prepare("SELECT COUNT(*) FROM season_ratings WHERE title_id = ? AND season = ?");
            q.Bind(1, titleId).Bind(2, number);
            s["players"] = q.Step() ? q.Int(0) : 0;
        }
        auto& best = s["top"] = Json::array();
        for (const auto& entry : ratings::Top(conn, titleId, number, top))
            best.push_back({{"position", entry.position},
                            {"entityId", entry.entityId},
                            {"displayName", entry.displayName},
                            {"rating", entry.rating.rating},
                            {"deviation", entry.rating.deviation},
                            {"matches", entry.matches}});
        list.push_back(std::move(s));
    }
    return out;
}

} // namespace backend::console
