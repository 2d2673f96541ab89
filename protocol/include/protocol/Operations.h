// The operations a client calls (POST <kRoutePrefix><name>) and what each side needs to know of
// them besides their bodies.
#pragma once

#include <span>
#include <string_view>

namespace protocol {

inline constexpr std::string_view kRoutePrefix = "/v1/";

namespace op {
inline constexpr std::string_view LoginWithAndroidDeviceID = "LoginWithAndroidDeviceID";
inline constexpr std::string_view LoginWithIOSDeviceID = "LoginWithIOSDeviceID";
inline constexpr std::string_view GetUserInventory = "GetUserInventory";
inline constexpr std::string_view GetCatalogItems = "GetCatalogItems";
inline constexpr std::string_view PurchaseItem = "PurchaseItem";
inline constexpr std::string_view ValidateGooglePlayPurchase = "ValidateGooglePlayPurchase";
inline constexpr std::string_view ValidateIOSReceipt = "ValidateIOSReceipt";
inline constexpr std::string_view ProcessStoreNotification = "ProcessStoreNotification";
inline constexpr std::string_view SweepVoidedPurchases = "SweepVoidedPurchases";
inline constexpr std::string_view CreateRecoveryCode = "CreateRecoveryCode";
inline constexpr std::string_view RecoverAccount = "RecoverAccount";
inline constexpr std::string_view DeleteAccount = "DeleteAccount";
inline constexpr std::string_view StartMatch = "StartMatch";
inline constexpr std::string_view PlayRound = "PlayRound";
inline constexpr std::string_view SetDisplayName = "SetDisplayName";
inline constexpr std::string_view GetLeaderboard = "GetLeaderboard";
inline constexpr std::string_view GetLeaderboardAroundPlayer = "GetLeaderboardAroundPlayer";
inline constexpr std::string_view JoinVersusQueue = "JoinVersusQueue";
inline constexpr std::string_view PollVersusQueue = "PollVersusQueue";
inline constexpr std::string_view CancelVersusQueue = "CancelVersusQueue";
inline constexpr std::string_view GetVersusMatch = "GetVersusMatch";
inline constexpr std::string_view LeaveMatch = "LeaveMatch";
} // namespace op

// Whether a call may be sent again after an attempt whose outcome is unknown.
enum class Repeat {
    // Reads, sign-ins, receipts (granted once per store transaction), rounds (decided once).
    Safe,
    // Only when the request carries an idempotency key the service recognises a repeat by.
    WithIdempotencyKey,
    // A repeat would do the call's work again (a second match abandons the first).
    Never,
};

// A sign-in's device id: the request field that carries it and the kind that scopes it (the
// server counts sign-ins per device by these).
struct DeviceIdField {
    std::string_view field;
    std::string_view kind;
};

struct Operation {
    std::string_view name;
    // False for the sign-ins and for the stores' own signed messages.
    bool needsSession = true;
    Repeat repeat = Repeat::Safe;
    // Set for the sign-ins.
    DeviceIdField deviceId{};
    // The purchase kind the server's metrics count the call under; empty for other calls.
    std::string_view purchaseKind{};
    // A long poll: the call may wait (seconds) for a change before it answers, so a server runs
    // it apart from the calls that only wait on the database.
    bool waitsForChange = false;
};

std::span<const Operation> Operations();
// Null for a name no operation has.
const Operation* FindOperation(std::string_view name);

} // namespace protocol
