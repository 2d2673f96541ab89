// Requests and results of the backend operations, with the service's field names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend_client/OrderedMap.h"

namespace backend_client {

struct LoginWithAndroidDeviceIDRequest {
    std::string AndroidDeviceId;
    bool CreateAccount = false;
};

struct LoginWithIOSDeviceIDRequest {
    std::string DeviceId;
    bool CreateAccount = false;
};

struct EntityKey {
    std::string Id;
    std::string Type;
};

struct EntityTokenResponse {
    EntityKey Entity;
};

// The session ticket is kept by the client and never handed to the game.
struct LoginResult {
    EntityTokenResponse EntityToken;
    bool NewlyCreated = false;
};

struct GetUserInventoryRequest {};

struct ItemInstance {
    std::string ItemId;
    std::string ItemInstanceId;
    std::string DisplayName;
};

struct GetUserInventoryResult {
    std::vector<ItemInstance> Inventory;
    OrderedMap<std::string, std::int32_t> VirtualCurrency;
};

struct GetCatalogItemsRequest {
    // Empty: the title's default catalog.
    std::string CatalogVersion;
};

struct CatalogItemBundleInfo {
    std::optional<OrderedMap<std::string, std::uint32_t>> BundledVirtualCurrencies;
};

struct CatalogItem {
    std::string ItemId;
    std::string DisplayName;
    std::vector<std::string> Tags;
    OrderedMap<std::string, std::uint32_t> VirtualCurrencyPrices;
    std::optional<CatalogItemBundleInfo> Bundle;
};

struct GetCatalogItemsResult {
    std::vector<CatalogItem> Catalog;
};

struct PurchaseItemRequest {
    std::string ItemId;
    std::string VirtualCurrency;
    std::int32_t Price = 0;
    std::string CatalogVersion;
    // One per purchase attempt, so that the service grants a repeated request once; the client
    // makes one when it is left empty.
    std::string IdempotencyKey;
};

struct PurchaseItemResult {
    std::vector<ItemInstance> Items;
};

struct ValidateGooglePlayPurchaseRequest {
    std::string CurrencyCode;
    std::optional<std::uint32_t> PurchasePrice;
    std::string ReceiptJson;
    std::string Signature;
};

// What the backend granted for the receipt; AlreadyGranted when an earlier validation had.
struct ValidateGooglePlayPurchaseResult {
    std::vector<ItemInstance> Items;
    bool AlreadyGranted = false;
};

struct ValidateIOSReceiptRequest {
    std::string ReceiptData;
    std::string CurrencyCode;
    std::int32_t PurchasePrice = 0;
};

struct ValidateIOSReceiptResult {
    std::vector<ItemInstance> Items;
    bool AlreadyGranted = false;
};

// A new recovery code for the signed-in account; the one shown before stops working.
struct CreateRecoveryCodeRequest {};

struct CreateRecoveryCodeResult {
    std::string RecoveryCode;
};

// Moves the account a recovery code belongs to onto this device (one of the two ids is set);
// the account's other devices keep their link only when KeepOtherDevices is true. Its result is
// a sign-in's: the client's session becomes the recovered account's.
struct RecoverAccountRequest {
    std::string RecoveryCode;
    std::string AndroidDeviceId;
    std::string DeviceId;
    bool KeepOtherDevices = false;
};

// Deletes the signed-in account for good; the client's session ends with it.
struct DeleteAccountRequest {};

struct DeleteAccountResult {};

// Starts a rewarded match against the bot with a character the player owns; a match of the
// player's still open ends as lost.
struct StartMatchRequest {
    std::string CharacterId;
};

struct StartMatchResult {
    std::string MatchId;
    std::string PlayerCharacterId;
    std::string OpponentCharacterId;
    // How long the match waits for each round before it counts as abandoned.
    std::int32_t RoundDeadlineSeconds = 0;
    // The match this start abandoned; empty when none was open.
    std::string AbandonedMatchId;
};

// The player's final move for one round ("MELEE", "RANGED" or "SPECIAL"). Asking again for a
// decided round with the same move answers the stored result.
struct PlayRoundRequest {
    std::string MatchId;
    std::int32_t Round = 0;
    std::string Move;
};

struct MatchReward {
    std::string Currency;
    std::int32_t Amount = 0;
    // True when a won match paid nothing because the day's rewarded wins were used up.
    bool DailyCapReached = false;
};

struct PlayRoundResult {
    std::string MatchId;
    std::int32_t Round = 0;
    std::string PlayerMove;
    std::string OpponentMove;
    bool PlayerWonRound = false;
    std::int32_t PlayerHp = 0;
    std::int32_t OpponentHp = 0;
    bool MatchOver = false;
    // Meaningful once MatchOver is true.
    bool PlayerWonMatch = false;
    std::optional<MatchReward> Reward;
};

// ---- Versus matches ----

// Joins the queue for a versus match with an owned character; a player still in a match is
// answered that match instead (rejoining it).
struct JoinVersusQueueRequest {
    std::string CharacterId;
};

// Waits up to WaitMs (at most 10 s) for a pairing before it answers where the player stands; a
// phone that stops asking leaves the queue a few seconds after its last wait.
struct PollVersusQueueRequest {
    std::int32_t WaitMs = 0;
};

struct CancelVersusQueueRequest {};

// Waits up to WaitMs (at most 10 s) for a round after AfterRound to be decided (or the match
// to end), then answers the match as the player sees it.
struct GetVersusMatchRequest {
    std::string MatchId;
    std::int32_t AfterRound = 0;
    std::int32_t WaitMs = 0;
};

// Leaves a versus match: a forfeit.
struct LeaveMatchRequest {
    std::string MatchId;
};

struct VersusOpponent {
    std::string EntityId;
    // The opponent's display name, or the entity id while it has none.
    std::string DisplayName;
    std::string CharacterId;
    std::int32_t Rating = 0;
};

// One decided round, from the player's side.
struct VersusRound {
    std::int32_t Round = 0;
    std::string PlayerMove;
    std::string OpponentMove;
    // Equal moves: nobody lost a hit point, and the round is played again as the next one.
    bool Tied = false;
    bool PlayerWonRound = false;
    std::int32_t PlayerHp = 0;
    std::int32_t OpponentHp = 0;
    // False when the player's move did not arrive before the deadline (the held move played).
    bool PlayerMoveArrived = false;
};

struct RatingChange {
    std::int32_t Before = 0;
    std::int32_t After = 0;
};

// A versus match as the player sees it. Before a round's deadline nothing in it tells the
// opponent's move for that round.
struct VersusMatchState {
    std::string MatchId;
    std::string PlayerCharacterId;
    std::string OpponentCharacterId;
    VersusOpponent Opponent;
    // The server's clock when it answered (ms since the epoch).
    std::int64_t ServerTimeMs = 0;
    std::int32_t RoundsPlayed = 0;
    std::int32_t PlayerHp = 0;
    std::int32_t OpponentHp = 0;
    // Rounds in a row the player's move did not arrive; three forfeit the match.
    std::int32_t PlayerMissedRounds = 0;
    std::optional<VersusRound> LastRound;
    bool MatchOver = false;

    // While the match is open: the round it waits for and that round's deadline. The countdown
    // runs for CountdownMs up to the deadline; a phone counts down from RoundDeadlineInMs, less
    // half the call's round trip.
    std::int32_t Round = 0;
    std::int64_t RoundDeadlineAtMs = 0;
    std::int64_t RoundDeadlineInMs = 0;
    std::int32_t CountdownMs = 0;
    // The move the player sent for the open round, if one arrived.
    std::string MoveSent;

    // Once over.
    bool PlayerWonMatch = false;
    // Nobody won (both sides missed their third round at once): nothing rated or paid.
    bool Draw = false;
    // "knockout", "missed_rounds", "left" or "both_missed".
    std::string EndReason;
    std::optional<RatingChange> Rating;
    std::optional<MatchReward> Reward;

    // In the answer to PlayVersusRound: whether the move counted; a move for a round already
    // decided (sent after its deadline) is ignored, and that round comes back as decided.
    bool Accepted = false;
    bool MoveIgnored = false;
    std::optional<VersusRound> DecidedRound;
};

struct VersusQueueStatus {
    // "Waiting", "Matched", "Cancelled" or "NotQueued".
    std::string Status;
    std::string CharacterId;
    std::int64_t ElapsedMs = 0;
    std::int32_t Rating = 0;
    // The ratings an opponent may have now; the band widens with waiting.
    std::int32_t BandLow = 0;
    std::int32_t BandHigh = 0;
    // True after 20 s: a match against the bot (StartMatch) is offered instead.
    bool BotMatchOffered = false;
    std::optional<VersusMatchState> Match;
};

} // namespace backend_client
