// Reads a store's signed purchase document: the JSON object itself and its fields, gathering
// missing or mistyped fields as details.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ServiceContext.h"

namespace backend {

// The JSON object in text; nullopt when the text is not one.
std::optional<Json> ParseObject(std::string_view text);

class ReceiptFields {
public:
    explicit ReceiptFields(const Json& json)
        : json_(json)
    {
    }
    std::string String(const char* key);
    std::int64_t Int(const char* key, std::optional<std::int64_t> fallback = std::nullopt);
    bool ok() const { return error_.details.empty(); }
    ServiceError error() const;

private:
    const Json& json_;
    ServiceError error_;
};

} // namespace backend
