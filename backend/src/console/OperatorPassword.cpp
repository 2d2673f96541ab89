// Argon2id through libsodium, at its interactive cost: a sign-in takes a fraction of a second
// and 64 MiB, which makes guessing a stolen hash expensive.
#include "console/OperatorPassword.h"

#include <sodium.h>

namespace backend::console {
namespace {

bool SodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

std::optional<std::string> HashPassword(std::string_view password)
{
    if (!SodiumReady() || password.size() > kMaxPasswordLength) return std::nullopt;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return std::nullopt;
    return std::string(out);
}

bool VerifyPassword(std::string_view encoded, std::string_view password)
{
    if (!SodiumReady() || encoded.empty() || encoded.size() >= crypto_pwhash_STRBYTES
        || password.size() > kMaxPasswordLength)
        return false;
    const std::string hash(encoded);
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

} // namespace backend::console
