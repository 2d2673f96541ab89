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

} // namespace backend_client
