// Reads the fields of a store's signed purchase document, gathering missing or mistyped fields
// as details.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ServiceContext.h"

namespace backend {

class ReceiptFields {
public:
    explicit ReceiptFields(const Json& json)
        : json_(json)
    {
    }
    std::string String(const char* key);
    // Empty when absent; a detail when present but not a string.
    std::string OptionalString(const char* key);
    std::int64_t Int(const char* key, std::optional<std::int64_t> fallback = std::nullopt);
    bool ok() const { return error_.details.empty(); }
    ServiceError error() const;

private:
    const Json& json_;
    ServiceError error_;
};

// The forms the stores give their ids in; a signed receipt whose ids take another form is refused,
// so nothing but an id of the store's own shape is ever stored, logged or looked up.
// A Google Play order id: "GPA." and then digits in dashed groups ("GPA.1234-5678-9012-34567"),
// with a renewal's "..N" after them; capitals are taken too. At most 64 characters.
bool IsGooglePlayOrderId(std::string_view id);
// A Google Play purchase token: 1 to 256 letters, digits, dots, dashes or underscores.
bool IsGooglePlayPurchaseToken(std::string_view token);
// An App Store transaction id: 1 to 20 digits.
bool IsAppStoreTransactionId(std::string_view id);

} // namespace backend
