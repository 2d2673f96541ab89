// The payload of a Google Play receipt: the signed purchase data and its signature.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/web/JsonData.h"

namespace game {

struct PayloadData {
    // Read from `json`; not a key of the payload itself.
    ::game::JsonData JsonData;
    // Base64 of the store's signature over the exact bytes of `json`.
    std::string signature;
    // The purchase data as the store signed it; sent on unchanged.
    std::string json;

    // Reads the payload, then `json` into JsonData; nullopt with a reason when either can't be read.
    static std::optional<PayloadData> FromJson(std::string_view json, std::string* error = nullptr);
};

} // namespace game
