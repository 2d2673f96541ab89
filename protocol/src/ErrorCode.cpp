/*
 * Keeps one table that ties each error code to its wire name and HTTP status, and answers every
 * lookup from it by a linear scan. Lookups by code share one helper and fall back to a default
 * when it finds no row; parsing a name scans the table itself and reports a miss as an empty
 * optional. A new enumerator needs a row here: without one it is named "Unknown", counts as not
 * travelling, maps to 500, and its name cannot be parsed.
 */
#include "protocol/ErrorCode.h"

namespace protocol {
namespace {

struct CodeTraits {
    ErrorCode code;
    std::string_view name;
    // 0: the client's own code, which never travels.
    unsigned httpStatus;
};

// Row order does not matter, but codes and names must stay unique, since the first match wins.
// Statuses repeat (409 stands for many refusals), so a status cannot be turned back into a code.
constexpr CodeTraits kCodes[] = {
    {ErrorCode::InvalidRequest, "InvalidRequest", 400},
    {ErrorCode::NotAuthenticated, "NotAuthenticated", 401},
    {ErrorCode::SessionExpired, "SessionExpired", 401},
    {ErrorCode::AccountNotFound, "AccountNotFound", 404},
    {ErrorCode::ItemNotFound, "ItemNotFound", 404},
    {ErrorCode::WrongPrice, "WrongPrice", 409},
    {ErrorCode::WrongVirtualCurrency, "WrongVirtualCurrency", 400},
    {ErrorCode::InsufficientFunds, "InsufficientFunds", 409},
    {ErrorCode::InvalidReceipt, "InvalidReceipt", 422},
    {ErrorCode::ReceiptAlreadyUsed, "ReceiptAlreadyUsed", 409},
    {ErrorCode::InvalidRecoveryCode, "InvalidRecoveryCode", 403},
    {ErrorCode::TooManyAttempts, "TooManyAttempts", 429},
    {ErrorCode::InternalError, "InternalError", 500},
    {ErrorCode::ServiceUnavailable, "ServiceUnavailable", 503},
    {ErrorCode::RequestTooLarge, "RequestTooLarge", 413},
    {ErrorCode::ItemAlreadyOwned, "ItemAlreadyOwned", 409},
    {ErrorCode::WalletCapExceeded, "WalletCapExceeded", 409},
    {ErrorCode::ReceiptNotForThisAccount, "ReceiptNotForThisAccount", 403},
    {ErrorCode::ReceiptQuantityNotAllowed, "ReceiptQuantityNotAllowed", 422},
    {ErrorCode::ReceiptPriceMismatch, "ReceiptPriceMismatch", 422},
    {ErrorCode::ReceiptOutsideTimeWindow, "ReceiptOutsideTimeWindow", 422},
    {ErrorCode::ReceiptProductMismatch, "ReceiptProductMismatch", 409},
    {ErrorCode::IdempotencyKeyReused, "IdempotencyKeyReused", 422},
    {ErrorCode::MatchNotFound, "MatchNotFound", 404},
    {ErrorCode::MatchOver, "MatchOver", 409},
    {ErrorCode::RoundOutOfOrder, "RoundOutOfOrder", 409},
    {ErrorCode::RoundAlreadyPlayed, "RoundAlreadyPlayed", 409},
    {ErrorCode::CharacterNotOwned, "CharacterNotOwned", 403},
    {ErrorCode::DisplayNameTaken, "DisplayNameTaken", 409},
    {ErrorCode::DisplayNameAlreadySet, "DisplayNameAlreadySet", 409},
    {ErrorCode::MatchInProgress, "MatchInProgress", 409},
    {ErrorCode::InvalidTitleId, "InvalidTitleId", 403},
    {ErrorCode::NotFound, "NotFound", 404},
    {ErrorCode::MethodNotAllowed, "MethodNotAllowed", 405},
    {ErrorCode::RequestTimeout, "RequestTimeout", 408},
    {ErrorCode::TooManyRequests, "TooManyRequests", 429},
    {ErrorCode::ServiceBusy, "ServiceBusy", 503},
    {ErrorCode::TitleIdNotSet, "TitleIdNotSet", 0},
    {ErrorCode::ConnectionError, "ConnectionError", 0},
    {ErrorCode::RequestTimedOut, "RequestTimedOut", 0},
    {ErrorCode::Superseded, "Superseded", 0},
    {ErrorCode::Unknown, "Unknown", 0},
};

// The pointer leads into the static table and stays valid for the whole run. Null means that the
// value has no row, such as an integer cast to the enum.
const CodeTraits* Find(ErrorCode code)
{
    for (const auto& traits : kCodes)
        if (traits.code == code) return &traits;
    return nullptr;
}

} // namespace

std::string_view ErrorCodeName(ErrorCode code)
{
    const auto* traits = Find(code);
    return traits ? traits->name : "Unknown";
}

// The match is exact, case included. "Unknown" is itself a row and yields ErrorCode::Unknown,
// while "unknown" yields nothing, so callers can tell the two apart.
std::optional<ErrorCode> ParseErrorCode(std::string_view name)
{
    for (const auto& traits : kCodes)
        if (traits.name == name) return traits.code;
    return std::nullopt;
}

bool Travels(ErrorCode code)
{
    const auto* traits = Find(code);
    return traits && traits->httpStatus != 0;
}

unsigned HttpStatusOf(ErrorCode code)
{
    const auto* traits = Find(code);
    // WrongPrice gives 409; ConnectionError has 0 in the table and gives 500, the same as
    // InternalError. Travels tells those two apart.
    return traits && traits->httpStatus != 0 ? traits->httpStatus : 500;
}

} // namespace protocol
