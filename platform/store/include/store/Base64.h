// Standard base64 (with padding, no line breaks), as receipts and signatures carry it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace store {

std::string Base64Encode(std::string_view bytes);
// nullopt for text that is not canonical padded base64.
std::optional<std::string> Base64Decode(std::string_view text);

} // namespace store
