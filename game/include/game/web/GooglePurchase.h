// A Google Play store receipt: the unified receipt keys, with the payload read as PayloadData.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/web/PayloadData.h"

namespace game {

struct GooglePurchase {
    // Read from `Payload`; not a key of the receipt itself.
    ::game::PayloadData PayloadData;
    std::string Store;
    std::string TransactionID;
    // A JSON document in a string.
    std::string Payload;

    // Reads the receipt, then `Payload` into PayloadData; nullopt with a reason when any of
    // them can't be read.
    static std::optional<GooglePurchase> FromJson(std::string_view json, std::string* error = nullptr);
};

} // namespace game
