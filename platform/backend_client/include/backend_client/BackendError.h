// A failed backend call as the game sees it: code (with its name), message and details.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backend_client/OrderedMap.h"

namespace backend_client {

// The backend's codes by the same names, plus the client's own. This list repeats the backend's
// on purpose: the two sides of one protocol are built apart, and ErrorCodeTables_test pins them
// equal.
enum class BackendErrorCode {
    InvalidRequest,
    NotAuthenticated,
    // The session ticket has outlived its lifetime; a new sign-in gets a fresh one.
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
    RequestTooLarge,
    ItemAlreadyOwned,
    WalletCapExceeded,
    ReceiptNotForThisAccount,
    ReceiptQuantityNotAllowed,
    ReceiptPriceMismatch,
    ReceiptOutsideTimeWindow,
    ReceiptProductMismatch,
    // The idempotency key was sent before with another request; nothing was done this time.
    IdempotencyKeyReused,
    // A rewarded match's refusals: no such match, the match is over, a round out of turn, a
    // round already decided with another move, a character not owned.
    MatchNotFound,
    MatchOver,
    RoundOutOfOrder,
    RoundAlreadyPlayed,
    CharacterNotOwned,
    // Client side: no title id is set, so nothing is sent.
    TitleIdNotSet,
    // Client side: the backend could not be reached.
    ConnectionError,
    // Client side: no answer came before the call's deadline; a later one is ignored.
    RequestTimedOut,
    // Client side: a newer sign-in was sent before this one's answer came, so this one counts
    // for nothing; the newer one reports.
    Superseded,
    // A code this client does not know.
    Unknown,
};

std::string_view BackendErrorCodeName(BackendErrorCode code);
// Unknown for a name this client does not know.
BackendErrorCode ParseBackendErrorCode(std::string_view name);

struct BackendError {
    BackendErrorCode Error = BackendErrorCode::Unknown;
    std::string ErrorMessage;
    // Field or topic → messages.
    OrderedMap<std::string, std::vector<std::string>> ErrorDetails;

    std::string ErrorName() const { return std::string(BackendErrorCodeName(Error)); }
    // The message followed by one line per detail: "Key: message; message".
    std::string GenerateErrorReport() const;
};

} // namespace backend_client
