// OpenSSL behind the service's crypto helpers; its error queue is cleared after each failure.
#include "Crypto.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

namespace backend::crypto {

// Wraps OpenSSL for random bytes, SHA-256 and RSA signature checks, with hex and strict base64
// beside them. Failures come back as nullopt, an empty vector, null or false. A PublicKey owns one
// reference to its key: LoadRsaPublicKey makes the first, ShareKey adds another, and
// VerifyRsaSha256 only borrows the key.
std::optional<std::vector<unsigned char>> RandomBytes(std::size_t count)
{
    std::vector<unsigned char> bytes(count);
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    return bytes;
}

std::string ToHex(const std::vector<unsigned char>& bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        // The high four bits come first: 0x3F gives "3F".
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
    return out;
}

namespace {

// SHA-256 as the default provider implements it, looked up once: a digest named by EVP_sha256()
// is looked up in the provider's store again on every use, which cost more than hashing a
// ticket. A fetched algorithm is read only, so every thread shares it.
const EVP_MD* FetchedSha256()
{
    static EVP_MD* const fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return fetched ? fetched : EVP_sha256();
}

} // namespace

std::vector<unsigned char> Sha256(std::string_view data)
{
    std::vector<unsigned char> digest(EVP_MAX_MD_SIZE);
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &size, FetchedSha256(), nullptr) != 1) {
        ERR_clear_error();
        return {};
    }
    digest.resize(size);
    return digest;
}

std::optional<std::string> Base64Decode(std::string_view text)
{
    // EVP_DecodeBlock tolerates whitespace and counts padding as data, so check the form first.
    if (text.empty() || text.size() % 4 != 0 || text.size() > (1u << 30)) return std::nullopt;
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (alnum || c == '+' || c == '/') {
            // Data after padding is refused: in "YQ=A" the '=' stands where one may, but the 'A'
            // behind it fails.
            if (padding) return std::nullopt;
        } else if (c == '=' && i + 2 >= text.size()) {
            ++padding;
        } else {
            return std::nullopt;
        }
    }
    // The bits of the last data character that no output byte uses must be zero; otherwise
    // several texts would decode to the same bytes ("Y9a=" like "Y9Y=").
    if (padding) {
        const char last = text[text.size() - padding - 1];
        const int value = last >= 'A' && last <= 'Z' ? last - 'A'
            : last >= 'a' && last <= 'z'             ? last - 'a' + 26
            : last >= '0' && last <= '9'             ? last - '0' + 52
            : last == '+'                            ? 62
                                                     : 63;
        // One '=' leaves two bits unused, two leave four. "YQ==" ends in Q, which is 16, and 16 &
        // 0xF is 0, so it passes; "YR==" ends in 17 and is refused.
        const int unusedBits = padding == 1 ? 0x3 : 0xF;
        if (value & unusedBits) return std::nullopt;
    }
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0 || static_cast<std::size_t>(n) < padding) {
        ERR_clear_error();
        return std::nullopt;
    }
    // EVP_DecodeBlock counts three bytes for each group of four characters, padding included:
    // "YQ==" gives n = 3, and taking off 2 leaves the one real byte.
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

void PublicKeyDeleter::operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }

PublicKey ShareKey(const PublicKey& key)
{
    // The added reference belongs to the new PublicKey, so each owner frees its own and the key
    // lives until the last one is gone. Without it the key would be freed twice.
    if (!key || EVP_PKEY_up_ref(key.get()) != 1) return nullptr;
    return PublicKey(key.get());
}

PublicKey LoadRsaPublicKey(const std::string& pemFile, std::string* error)
{
    BIO* bio = BIO_new_file(pemFile.c_str(), "rb");
    if (!bio) {
        ERR_clear_error();
        if (error) *error = "cannot open the public key file " + pemFile;
        return nullptr;
    }
    PublicKey key(PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    ERR_clear_error();
    if (!key) {
        if (error) *error = pemFile + " holds no PEM public key";
        return nullptr;
    }
    // A PEM public key may be of another type, such as EC, and EVP_DigestVerify would work with
    // that too, so the RSA rule is kept here.
    if (EVP_PKEY_is_a(key.get(), "RSA") != 1) {
        if (error) *error = pemFile + " holds a public key that is not RSA";
        return nullptr;
    }
    return key;
}

// Only a result of 1 counts as a match; OpenSSL returns 0 for a wrong signature and may return a
// negative value on an error, which a plain truth test would take for success.
bool VerifyRsaSha256(const EVP_PKEY& key, std::string_view data, std::string_view signature)
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx) return false;
    // Verification only reads the key, so one key serves every thread.
    bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, const_cast<EVP_PKEY*>(&key)) == 1
        && EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(data.data()), data.size())
            == 1;
    EVP_MD_CTX_free(ctx);
    ERR_clear_error();
    return ok;
}

} // namespace backend::crypto
