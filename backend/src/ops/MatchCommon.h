// What the refereed match against the bot and the versus match share: the character check, the
// daily cap of rewarded wins, one open match per account, and the one PlayRound both answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Database.h"
#include "ServiceContext.h"
#include "combat_rules/Move.h"

namespace backend {

// A match row's state, from its (first) player's side.
namespace match_state {
inline constexpr std::string_view kOpen = "open";
inline constexpr std::string_view kWon = "won";
inline constexpr std::string_view kLost = "lost";
inline constexpr std::string_view kAbandoned = "abandoned";
} // namespace match_state

// The public id of a new match: 16 random bytes in hex.
inline constexpr std::size_t kMatchIdBytes = 16;

bool OwnsCharacter(db::Connection& conn, const Account& account, std::string_view characterId);

// The account's won matches of this UTC day that paid a reward, against the bot and in versus.
std::int64_t RewardedWinsToday(db::Connection& conn, std::int64_t accountRowId, std::int64_t now);

// Ends the account's open match against the bot as abandoned (lost); its public id, if one was open.
std::optional<std::string> AbandonOpenBotMatch(db::Connection& conn, std::int64_t accountRowId, std::int64_t now);

// True when the match id names a versus match (of anyone: the caller's side is checked later).
bool IsVersusMatch(ServiceContext& ctx, std::string_view matchId);
// PlayRound's answer for a versus match: the caller's move for the open round.
Response PlayVersusRound(ServiceContext& ctx, const Caller& caller, std::string_view matchId, std::int64_t round,
                         combat_rules::Move move);
bool InOpenVersusMatch(db::Connection& conn, std::int64_t accountRowId);
void LeaveVersusQueue(db::Connection& conn, std::int64_t accountRowId);

} // namespace backend
