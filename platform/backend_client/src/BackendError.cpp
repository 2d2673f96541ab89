// Names of the client's error codes and the error report text.
#include "backend_client/BackendError.h"

#include <array>
#include <utility>

namespace backend_client {
namespace {

// The wire names, repeating the backend's own table on purpose (ErrorCodeTables_test pins the
// two equal): the client is built without the backend.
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
    {BackendErrorCode::TitleIdNotSet, "TitleIdNotSet"},
    {BackendErrorCode::ConnectionError, "ConnectionError"},
    {BackendErrorCode::RequestTimedOut, "RequestTimedOut"},
    {BackendErrorCode::Superseded, "Superseded"},
    {BackendErrorCode::Unknown, "Unknown"},
};

} // namespace

std::string_view BackendErrorCodeName(BackendErrorCode code)
{
    for (const auto& [c, name] : kNames)
        if (c == code) return name;
    return "Unknown";
}

BackendErrorCode ParseBackendErrorCode(std::string_view name)
{
    for (const auto& [c, n] : kNames)
        if (n == name) return c;
    return BackendErrorCode::Unknown;
}

std::string BackendError::GenerateErrorReport() const
{
    std::string report = ErrorMessage;
    for (const auto& [key, messages] : ErrorDetails) {
        report += '\n';
        report += key;
        report += ':';
        for (std::size_t i = 0; i < messages.size(); ++i) {
            report += i == 0 ? " " : "; ";
            report += messages[i];
        }
    }
    return report;
}

} // namespace backend_client
