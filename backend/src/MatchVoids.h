// Voiding a match that should not have counted (a cheat found later, a fault of ours): what it
// paid is taken back through the ledger and what it moved in ratings is taken out, both as rows
// of their own beside the ones the match wrote, which stay as they were. A match is voided once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Database.h"
#include "ServiceContext.h"

namespace backend::matches {

struct VoidOutcome {
    // 200 when the match is voided; otherwise 404 (no such match of the player's) or 409 (still
    // being played, or voided already), with `refusal` saying which.
    int status = 200;
    std::string refusal;
    // What was taken back: {"MatchId", "Rewards": [{"EntityId", "Code", "Paid", "TakenBack",
    // "Owed"}], "Ratings": [{"EntityId", "Season", "Before", "After"}]}.
    Json detail;
};

// Voids the match `matchId` of the account (a rewarded match it played, or a rated one it took
// part in), inside the caller's write transaction: every player's reward in it is taken back
// from their balance (reason match_void; what was spent already becomes a debt), every rating
// change undone (see ratings::VoidMatchRatings), and the void kept with who did it and why.
VoidOutcome VoidMatch(db::Connection& conn, std::int64_t accountRowId, std::string_view matchId, std::string_view voidedBy,
                      std::string_view reason, std::int64_t at);

} // namespace backend::matches
