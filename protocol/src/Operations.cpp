#include "protocol/Operations.h"

namespace protocol {
namespace {

constexpr Operation kOperations[] = {
    {op::LoginWithAndroidDeviceID, false, Repeat::Safe, {"AndroidDeviceId", "android"}},
    {op::LoginWithIOSDeviceID, false, Repeat::Safe, {"DeviceId", "ios"}},
    {op::GetUserInventory},
    {op::GetCatalogItems},
    {op::PurchaseItem, true, Repeat::WithIdempotencyKey, {}, "virtual_currency"},
    {op::ValidateGooglePlayPurchase, true, Repeat::Safe, {}, "store"},
    {op::ValidateIOSReceipt, true, Repeat::Safe, {}, "store"},
    {op::ProcessStoreNotification, false},
    {op::SweepVoidedPurchases, false},
    {op::CreateRecoveryCode},
    {op::RecoverAccount},
    {op::DeleteAccount},
    {op::StartMatch, true, Repeat::Never},
    {op::PlayRound},
    // The same name again answers as the first time did.
    {op::SetDisplayName},
    {op::GetLeaderboard},
    {op::GetLeaderboardAroundPlayer},
    // Joining again keeps the place; cancelling or leaving again answers what the first did.
    {op::JoinVersusQueue},
    {op::PollVersusQueue, true, Repeat::Safe, {}, {}, true},
    {op::CancelVersusQueue},
    {op::GetVersusMatch, true, Repeat::Safe, {}, {}, true},
    {op::LeaveMatch},
};

} // namespace

std::span<const Operation> Operations() { return kOperations; }

const Operation* FindOperation(std::string_view name)
{
    for (const auto& operation : kOperations)
        if (operation.name == name) return &operation;
    return nullptr;
}

} // namespace protocol
