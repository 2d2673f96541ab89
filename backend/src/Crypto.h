// The few cryptographic steps the service needs, over OpenSSL; nothing here throws.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct evp_pkey_st EVP_PKEY;

namespace backend::crypto {

// Bytes from the system's secure random source; nullopt when it fails.
std::optional<std::vector<unsigned char>> RandomBytes(std::size_t count);
std::string ToHex(const std::vector<unsigned char>& bytes);
std::vector<unsigned char> Sha256(std::string_view data);

// Standard base64 in its one canonical form: padding, no whitespace, unused bits zero;
// nullopt on anything else.
std::optional<std::string> Base64Decode(std::string_view text);

struct PublicKeyDeleter {
    void operator()(EVP_PKEY* key) const;
};
using PublicKey = std::unique_ptr<EVP_PKEY, PublicKeyDeleter>;

// An RSA public key from a PEM file; null with a message when it cannot be read.
PublicKey LoadRsaPublicKey(const std::string& pemFile, std::string* error);
// A second owner of the same key.
PublicKey ShareKey(const PublicKey& key);

// True when signature is a valid RSA PKCS#1 v1.5 signature with SHA-256 over data.
bool VerifyRsaSha256(const EVP_PKEY& key, std::string_view data, std::string_view signature);

} // namespace backend::crypto
