// Reads the JSON documents that reach the service from outside (requests, signed receipts), and
// measures their texts as a player would count them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ServiceContext.h"

namespace backend {

// The JSON object in text; nullopt when the text is not one, or when any object in it names a
// key twice (one reader would see other values than another). why completes a sentence about
// the text: "must be a JSON object", "must not name the key "k" twice".
std::optional<Json> ParseJsonObject(std::string_view text, std::string* why = nullptr);

// text itself when short, else its first few characters and "...": outside text quoted in a
// message never makes the answer large.
std::string ShortText(std::string_view text);

// The number of characters (UTF-8 code points) in text.
std::size_t CharacterCount(std::string_view text);

} // namespace backend
