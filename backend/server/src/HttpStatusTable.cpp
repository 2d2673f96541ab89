// A refusal the client may fix by changing its request is 4xx; a fault of ours, or of the
// database, is 5xx (503 tells a balancer or client that trying again later is fine).
#include "HttpStatusTable.h"

namespace server {

// Turns a service error code into its HTTP status with one switch that keeps no state, so calls
// from several threads need no lock. Several codes share a status, so the status alone does not
// tell a client which refusal it met.
unsigned HttpStatusFor(backend::BackendErrorCode code)
{
    using backend::BackendErrorCode;
    switch (code) {
    case BackendErrorCode::InvalidRequest: return 400;
    case BackendErrorCode::NotAuthenticated: return 401;
    case BackendErrorCode::AccountNotFound: return 404;
    case BackendErrorCode::ItemNotFound: return 404;
    case BackendErrorCode::WrongPrice: return 409;
    case BackendErrorCode::WrongVirtualCurrency: return 400;
    case BackendErrorCode::InsufficientFunds: return 409;
    case BackendErrorCode::InvalidReceipt: return 422;
    case BackendErrorCode::ReceiptAlreadyUsed: return 409;
    case BackendErrorCode::InvalidRecoveryCode: return 403;
    case BackendErrorCode::TooManyAttempts: return 429;
    case BackendErrorCode::InternalError: return 500;
    case BackendErrorCode::ServiceUnavailable: return 503;
    // Same status as NotAuthenticated: in both cases the client has to authenticate before the
    // call can succeed.
    case BackendErrorCode::SessionExpired: return 401;
    case BackendErrorCode::RequestTooLarge: return 413;
    case BackendErrorCode::ItemAlreadyOwned: return 409;
    case BackendErrorCode::WalletCapExceeded: return 409;
    case BackendErrorCode::ReceiptNotForThisAccount: return 403;
    case BackendErrorCode::ReceiptQuantityNotAllowed: return 422;
    case BackendErrorCode::ReceiptPriceMismatch: return 422;
    case BackendErrorCode::ReceiptOutsideTimeWindow: return 422;
    case BackendErrorCode::ReceiptProductMismatch: return 409;
    case BackendErrorCode::IdempotencyKeyReused: return 422;
    case BackendErrorCode::MatchNotFound: return 404;
    case BackendErrorCode::MatchOver: return 409;
    case BackendErrorCode::RoundOutOfOrder: return 409;
    case BackendErrorCode::RoundAlreadyPlayed: return 409;
    case BackendErrorCode::CharacterNotOwned: return 403;
    }
    // Reached by a value that matches no case, such as a number cast to the enum. Because the
    // switch has no default, a compiler that warns about unhandled enumerators can point at a
    // newly added code; without this return, such a value would run off the end of the function,
    // which is undefined behaviour.
    return 500;
}

} // namespace server
