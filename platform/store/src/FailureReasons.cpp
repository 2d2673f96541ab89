// Names of the start-up and purchase failure reasons, both ways.
#include <array>
#include <utility>

#include "store/InitializationFailureReason.h"
#include "store/PurchaseFailureReason.h"

namespace store {
namespace {

// Maps failure reasons to their text names and back through two constant tables. Both directions
// read the same table, so a name that is printed parses back to the same reason.
constexpr std::array<std::pair<InitializationFailureReason, std::string_view>, 3> kInitNames{{
    {InitializationFailureReason::PurchasingUnavailable, "PurchasingUnavailable"},
    {InitializationFailureReason::NoProductsAvailable, "NoProductsAvailable"},
    {InitializationFailureReason::AppNotKnown, "AppNotKnown"},
}};

// A reason missing here would get an empty name and could not be parsed, so a new enumerator needs
// a row.
constexpr std::array<std::pair<PurchaseFailureReason, std::string_view>, 8> kPurchaseNames{{
    {PurchaseFailureReason::PurchasingUnavailable, "PurchasingUnavailable"},
    {PurchaseFailureReason::ExistingPurchasePending, "ExistingPurchasePending"},
    {PurchaseFailureReason::ProductUnavailable, "ProductUnavailable"},
    {PurchaseFailureReason::SignatureInvalid, "SignatureInvalid"},
    {PurchaseFailureReason::UserCancelled, "UserCancelled"},
    {PurchaseFailureReason::PaymentDeclined, "PaymentDeclined"},
    {PurchaseFailureReason::DuplicateTransaction, "DuplicateTransaction"},
    {PurchaseFailureReason::Unknown, "Unknown"},
}};

// Scans the table in order; the size is deduced, so one template serves both tables. The returned
// view points at a string literal and never dangles.
template <class E, std::size_t N>
std::string_view NameOf(const std::array<std::pair<E, std::string_view>, N>& table, E value)
{
    for (const auto& [v, name] : table)
        if (v == value) return name;
    // An empty name marks a value the table does not hold.
    return {};
}

// The match is exact and case-sensitive: "UserCancelled" is found, "usercancelled" gives nullopt.
template <class E, std::size_t N>
std::optional<E> ValueOf(const std::array<std::pair<E, std::string_view>, N>& table, std::string_view name)
{
    for (const auto& [v, n] : table)
        if (n == name) return v;
    return std::nullopt;
}

} // namespace

std::string_view InitializationFailureReasonName(InitializationFailureReason reason) { return NameOf(kInitNames, reason); }
std::optional<InitializationFailureReason> ParseInitializationFailureReason(std::string_view name) { return ValueOf(kInitNames, name); }
std::string_view PurchaseFailureReasonName(PurchaseFailureReason reason) { return NameOf(kPurchaseNames, reason); }
std::optional<PurchaseFailureReason> ParsePurchaseFailureReason(std::string_view name) { return ValueOf(kPurchaseNames, name); }

} // namespace store
