// The service's error codes; the name of each is what travels on the wire and in logs.
#pragma once

#include <optional>
#include <string_view>

namespace backend {

enum class BackendErrorCode {
    InvalidRequest,
    NotAuthenticated,
    // The ticket was valid but has outlived the session lifetime.
    SessionExpired,
    AccountNotFound,
    ItemNotFound,
    WrongPrice,
    WrongVirtualCurrency,
    InsufficientFunds,
    InvalidReceipt,
    ReceiptAlreadyUsed,
    // The recovery code names no account (the answer never says whether any account exists).
    InvalidRecoveryCode,
    // Too many wrong tries in a row; the caller must wait.
    TooManyAttempts,
    InternalError,
    ServiceUnavailable,
};

std::string_view BackendErrorCodeName(BackendErrorCode code);
std::optional<BackendErrorCode> ParseBackendErrorCode(std::string_view name);

} // namespace backend
