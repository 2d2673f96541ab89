// Receipt document reading.
#include "ReceiptReader.h"

#include <limits>

namespace backend {

// Reads typed fields from a receipt's JSON without stopping at the first bad one: each reader
// records a detail in error_ and returns an empty string or 0. Those values can also be genuine
// for some fields, so the recorded details, not the results, tell whether reading failed.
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

std::int64_t ReceiptFields::Int(const char* key, std::optional<std::int64_t> fallback)
{
    auto it = json_.find(key);
    // The fallback covers only a missing key; a present null, string or fraction is still an
    // error.
    if (it == json_.end() && fallback) return *fallback;
    // Unsigned values above the signed maximum are refused because the conversion below would turn
    // them negative.
    if (it == json_.end() || !it->is_number_integer()
        || (it->is_number_unsigned() && it->get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max())) {
        error_.AddDetail(key, "must be a whole number");
        return 0;
    }
    return it->get<std::int64_t>();
}

ServiceError ReceiptFields::error() const
{
    ServiceError e = error_;
    e.code = BackendErrorCode::InvalidReceipt;
    e.message = "The receipt lacks required purchase fields";
    return e;
}

} // namespace backend
