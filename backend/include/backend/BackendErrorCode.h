// The service's error codes; the name of each is what travels on the wire and in logs.
#pragma once

#include <optional>
#include <string_view>

namespace backend {

// The client keeps its own list of these codes by the same names, on purpose: the two sides of one
// protocol are built apart, and ErrorCodeTables_test pins them equal.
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
    // The request text, or one of its fields, is longer than the service reads.
    RequestTooLarge,
    // The player already owns the item, which is owned once (a character).
    ItemAlreadyOwned,
    // The grant would take a balance past the most a wallet holds (2^31-1).
    WalletCapExceeded,
    // The receipt is bound to another account, or to none.
    ReceiptNotForThisAccount,
    // The receipt's quantity is more than the product allows.
    ReceiptQuantityNotAllowed,
    // The price or currency paid is not the product's registered price.
    ReceiptPriceMismatch,
    // The purchase time is too long ago or in the future.
    ReceiptOutsideTimeWindow,
    // The store transaction was already granted for another product.
    ReceiptProductMismatch,
    // The idempotency key was sent before with another request; nothing was done this time.
    IdempotencyKeyReused,
    // No match of the caller's has that id (another account's match is not found either).
    MatchNotFound,
    // The match has ended (won, lost or abandoned): no round is played in it any more.
    MatchOver,
    // The round is not the one the match waits for next.
    RoundOutOfOrder,
    // The round was decided with another move; a round is decided once.
    RoundAlreadyPlayed,
    // The player does not own the character a match was asked for.
    CharacterNotOwned,
};

std::string_view BackendErrorCodeName(BackendErrorCode code);
std::optional<BackendErrorCode> ParseBackendErrorCode(std::string_view name);

} // namespace backend
