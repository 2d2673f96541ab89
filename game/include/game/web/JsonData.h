// The purchase data that Google Play signs, read from the `json` text of a receipt's payload.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

struct JsonData {
    std::string orderId;
    std::string packageName;
    std::string productId;
    std::int64_t purchaseTime = 0;
    std::int32_t purchaseState = 0;
    std::string purchaseToken;

    // Keys equal the field names; absent keys keep the defaults. Nullopt with a reason when the
    // text is not a JSON object or a key has the wrong type.
    static std::optional<JsonData> FromJson(std::string_view json, std::string* error = nullptr);
};

} // namespace game
