// Binding a purchase to the account that made it. The game hands the store a one-way hash of its
// account id with each purchase, and the store signs it into the receipt, so the backend can
// refuse a copied receipt presented by anyone else:
//   Google Play: "obfuscatedAccountId" = the hash, 64 lowercase hex digits;
//   App Store:   "app_account_token"   = a UUID (lowercase 8-4-4-4-12) of its first 16 bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace store {

// Lowercase hex SHA-256 of the account id; the game never hands the store the id itself.
std::string ObfuscatedAccountId(std::string_view accountId);
// 64 lowercase hex digits.
bool IsObfuscatedAccountId(std::string_view text);
// The UUID text of the hash's first 16 bytes; nullopt when text is not an obfuscated account id.
std::optional<std::string> AppAccountToken(std::string_view obfuscatedAccountId);

} // namespace store
