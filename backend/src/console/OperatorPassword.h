// Operators' passwords, kept only as memory-hard hashes (Argon2id with a random salt per hash).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace backend::console {

// Passwords shorter than this are refused when an operator is made.
inline constexpr std::size_t kMinPasswordLength = 12;
inline constexpr std::size_t kMaxPasswordLength = 256;

// The encoded hash (algorithm, parameters, salt and digest in one string); nullopt when the
// hashing library cannot run (no memory, not initialised).
std::optional<std::string> HashPassword(std::string_view password);

// True when password is the one hashed into encoded. Takes as long for a wrong password as
// for a right one.
bool VerifyPassword(std::string_view encoded, std::string_view password);

} // namespace backend::console
