// An App Store receipt: the unified receipt keys, the payload kept as the base64 text it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/web/PayloadData.h"

namespace game {

struct IOSPurchase {
    // Never filled: the App Store payload is not JSON. Kept so both receipts have one shape.
    ::game::PayloadData PayloadData;
    std::string Store;
    std::string TransactionID;
    // The receipt data as base64 text, sent on unchanged.
    std::string Payload;

    // Reads the receipt only; nullopt with a reason when the text is not a JSON object or a key
    // has the wrong type.
    static std::optional<IOSPurchase> FromJson(std::string_view json, std::string* error = nullptr);
};

} // namespace game
