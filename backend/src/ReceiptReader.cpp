// Receipt document reading.
#include "ReceiptReader.h"

#include <limits>

namespace backend {

// An empty string is refused like a missing one. The empty result is no sign of failure by itself,
// so the caller has to ask ok() once the fields are read.
std::string ReceiptFields::String(const char* key)
{
    auto it = json_.find(key);
    if (it == json_.end() || !it->is_string() || it->get<std::string>().empty()) {
        error_.AddDetail(key, "must be a non-empty string");
        return {};
    }
    return it->get<std::string>();
}

std::string ReceiptFields::OptionalString(const char* key)
{
    auto it = json_.find(key);
    if (it == json_.end()) return {};
    if (!it->is_string()) {
        error_.AddDetail(key, "must be a string");
        return {};
    }
    return it->get<std::string>();
}

// The fallback stands in only for an absent key: a key that is present but null, text or a
// fraction is still a fault.
std::int64_t ReceiptFields::Int(const char* key, std::optional<std::int64_t> fallback)
{
    auto it = json_.find(key);
    if (it == json_.end() && fallback) return *fallback;
    // A number above the signed range is held as unsigned and would turn negative in the final
    // get, so 9223372036854775808 is refused here.
    if (it == json_.end() || !it->is_number_integer()
        || (it->is_number_unsigned() && it->get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max())) {
        error_.AddDetail(key, "must be a whole number");
        return 0;
    }
    return it->get<std::int64_t>();
}

namespace {

constexpr std::string_view kGoogleOrderPrefix = "GPA.";
constexpr std::size_t kMaxGoogleOrderId = 64;
constexpr std::size_t kMaxGoogleToken = 256;
constexpr std::size_t kMaxAppStoreTransactionId = 20;

// Plain ASCII ranges keep the locale out of the check, and a byte above 127 simply fails it.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

} // namespace

bool IsGooglePlayOrderId(std::string_view id)
{
    // The prefix alone is refused, and the 64 characters include it, which leaves at most 60 after
    // "GPA.".
    if (!id.starts_with(kGoogleOrderPrefix) || id.size() == kGoogleOrderPrefix.size() || id.size() > kMaxGoogleOrderId)
        return false;
    for (const char c : id.substr(kGoogleOrderPrefix.size()))
        if (!IsDigit(c) && !(c >= 'A' && c <= 'Z') && c != '-' && c != '.') return false;
    return true;
}

bool IsGooglePlayPurchaseToken(std::string_view token)
{
    if (token.empty() || token.size() > kMaxGoogleToken) return false;
    for (const char c : token)
        if (!IsDigit(c) && !IsLetter(c) && c != '.' && c != '-' && c != '_') return false;
    return true;
}

bool IsAppStoreTransactionId(std::string_view id)
{
    if (id.empty() || id.size() > kMaxAppStoreTransactionId) return false;
    for (const char c : id)
        if (!IsDigit(c)) return false;
    return true;
}

ServiceError ReceiptFields::error() const
{
    // Works on a copy, so the gathered details stay in the reader and ok() answers the same
    // afterwards.
    ServiceError e = error_;
    e.code = BackendErrorCode::InvalidReceipt;
    e.message = "The receipt lacks required purchase fields";
    return e;
}

} // namespace backend
