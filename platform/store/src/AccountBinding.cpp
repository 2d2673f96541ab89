// Account hashes with OpenSSL's SHA-256.
#include "store/AccountBinding.h"

#include <algorithm>

#include <openssl/sha.h>

namespace store {

// Turns an account id into its SHA-256 as 64 lowercase hex digits, tells such a hash apart from
// other text by its shape, and cuts one down to a UUID-shaped token.
std::string ObfuscatedAccountId(std::string_view accountId)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(accountId.data()), accountId.size(), digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * SHA256_DIGEST_LENGTH);
    for (unsigned char b : digest) {
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return hex;
}

bool IsObfuscatedAccountId(std::string_view text)
{
    return text.size() == 2 * SHA256_DIGEST_LENGTH
        && std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<std::string> AppAccountToken(std::string_view obfuscatedAccountId)
{
    // The substr calls below rely on this check: it guarantees 64 characters.
    if (!IsObfuscatedAccountId(obfuscatedAccountId)) return std::nullopt;
    const std::string_view h = obfuscatedAccountId.substr(0, 32); // 16 bytes
    std::string uuid;
    uuid.reserve(36);
    // Groups of 8-4-4-4-12 digits, so 32 digits and four hyphens fill the 36 reserved; the hash's
    // second half is dropped.
    uuid.append(h.substr(0, 8)).append("-").append(h.substr(8, 4)).append("-").append(h.substr(12, 4)).append("-");
    uuid.append(h.substr(16, 4)).append("-").append(h.substr(20, 12));
    return uuid;
}

} // namespace store
