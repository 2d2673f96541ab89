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

} // namespace backend
