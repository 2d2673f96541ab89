// Name table of the service's error codes.
#include "backend/BackendErrorCode.h"

#include <array>
#include <utility>

namespace backend {
namespace {

// The wire names. The client's table repeats them on purpose (ErrorCodeTables_test pins the two
// equal): the client is built without the backend.
constexpr std::pair<BackendErrorCode, std::string_view> kNames[] = {
    {BackendErrorCode::InvalidRequest, "InvalidRequest"},
    {BackendErrorCode::NotAuthenticated, "NotAuthenticated"},
    {BackendErrorCode::SessionExpired, "SessionExpired"},
    {BackendErrorCode::AccountNotFound, "AccountNotFound"},
    {BackendErrorCode::ItemNotFound, "ItemNotFound"},
    {BackendErrorCode::WrongPrice, "WrongPrice"},
    {BackendErrorCode::WrongVirtualCurrency, "WrongVirtualCurrency"},
    {BackendErrorCode::InsufficientFunds, "InsufficientFunds"},
    {BackendErrorCode::InvalidReceipt, "InvalidReceipt"},
    {BackendErrorCode::ReceiptAlreadyUsed, "ReceiptAlreadyUsed"},
    {BackendErrorCode::InvalidRecoveryCode, "InvalidRecoveryCode"},
    {BackendErrorCode::TooManyAttempts, "TooManyAttempts"},
    {BackendErrorCode::InternalError, "InternalError"},
    {BackendErrorCode::ServiceUnavailable, "ServiceUnavailable"},
    {BackendErrorCode::RequestTooLarge, "RequestTooLarge"},
    {BackendErrorCode::ItemAlreadyOwned, "ItemAlreadyOwned"},
    {BackendErrorCode::WalletCapExceeded, "WalletCapExceeded"},
    {BackendErrorCode::ReceiptNotForThisAccount, "ReceiptNotForThisAccount"},
    {BackendErrorCode::ReceiptQuantityNotAllowed, "ReceiptQuantityNotAllowed"},
    {BackendErrorCode::ReceiptPriceMismatch, "ReceiptPriceMismatch"},
    {BackendErrorCode::ReceiptOutsideTimeWindow, "ReceiptOutsideTimeWindow"},
    {BackendErrorCode::ReceiptProductMismatch, "ReceiptProductMismatch"},
    {BackendErrorCode::IdempotencyKeyReused, "IdempotencyKeyReused"},
    {BackendErrorCode::MatchNotFound, "MatchNotFound"},
    {BackendErrorCode::MatchOver, "MatchOver"},
    {BackendErrorCode::RoundOutOfOrder, "RoundOutOfOrder"},
    {BackendErrorCode::RoundAlreadyPlayed, "RoundAlreadyPlayed"},
    {BackendErrorCode::CharacterNotOwned, "CharacterNotOwned"},
};

} // namespace

// Scans kNames from the top and returns the name of the first matching row. The view points at a
// string literal, so it stays valid for the life of the process.
std::string_view BackendErrorCodeName(BackendErrorCode code)
{
    for (const auto& [c, name] : kNames)
        if (c == code) return name;
    // A code without a row in kNames still gets a name, so a new enumerator that is left out of
    // the table compiles and goes out as "InternalError". ParseBackendErrorCode then turns that
    // text into InternalError, and the original code is lost.
    return "InternalError";
}

// The reverse lookup over the same table. The match is exact and case-sensitive: "MatchOver" gives
// MatchOver, while "matchover" gives no value.
std::optional<BackendErrorCode> ParseBackendErrorCode(std::string_view name)
{
    // No name appears twice in the table, so the order of the rows does not affect the result.
    for (const auto& [c, n] : kNames)
        if (n == name) return c;
    // An unknown name is not folded into InternalError as an unknown code is above, so a caller
    // can tell the two apart.
    return std::nullopt;
}

} // namespace backend
