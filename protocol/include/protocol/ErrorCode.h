// The codes a refused call carries, by the names that travel on the wire and in logs.
#pragma once

#include <optional>
#include <string_view>

namespace protocol {

enum class ErrorCode {
    // Sent by the service.
    InvalidRequest,
    NotAuthenticated,
    // The ticket was valid but has outlived the session lifetime; a new sign-in gets a fresh one.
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
    // Another player of the title already has that display name (in any case).
    DisplayNameTaken,
    // The player's display name is set once, and was set before.
    DisplayNameAlreadySet,
    // The player is in a versus match, which only ends by playing it out or leaving it.
    MatchInProgress,

    // Sent by the server's HTTP layer, before or around the service.
    // The call names no title id, or one this server does not serve.
    InvalidTitleId,
    // No route has the path.
    NotFound,
    // The route takes other methods (the answer's Allow header lists them).
    MethodNotAllowed,
    // The request did not arrive in time.
    RequestTimeout,
    // Too many calls from this address or device (the answer's Retry-After says how long to wait).
    TooManyRequests,
    // Too many calls of this kind are waiting for a worker.
    ServiceBusy,

    // Made by the client itself; these never travel.
    // No title id is set, so nothing is sent.
    TitleIdNotSet,
    // The backend could not be reached.
    ConnectionError,
    // No answer came before the call's deadline; a later one is ignored.
    RequestTimedOut,
    // A newer sign-in was sent before this one's answer came, so this one counts for nothing.
    Superseded,
    // A code this client does not know.
    Unknown,
};

std::string_view ErrorCodeName(ErrorCode code);
// Any code by its name, the client's own included; nothing for a name no code has.
std::optional<ErrorCode> ParseErrorCode(std::string_view name);
// Whether the code travels on the wire (the service or the server sends it); the rest are the
// client's own.
bool Travels(ErrorCode code);
// The HTTP status a code is answered with: a refusal the client may fix by changing its request
// is 4xx; a fault of ours, or of the database, is 5xx (503 says that trying again later is fine).
// The client's own codes never travel; they map to 500.
unsigned HttpStatusOf(ErrorCode code);

} // namespace protocol
