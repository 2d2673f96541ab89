// Receipt signing through OpenSSL's EVP interface.
#include "store/ReceiptSigner.h"


#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "store/Base64.h"

namespace store {
namespace {

// An encrypted key would otherwise make OpenSSL prompt on the terminal for a passphrase.
int NoPassphrase(char*, int, int, void*) { return 0; }

// Lets unique_ptr release the OpenSSL objects on every early return below.
struct BioDeleter {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

} // namespace

// Owns the OpenSSL key. EVP_PKEY_free accepts null, so a Key whose load failed is destroyed
// without trouble.
struct ReceiptSigner::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

ReceiptSigner::ReceiptSigner(std::unique_ptr<Key> key)
    : key_(std::move(key))
{
}

// Defined here because destroying key_ needs the complete Key type.
ReceiptSigner::~ReceiptSigner() = default;

std::unique_ptr<ReceiptSigner> ReceiptSigner::Load(const std::filesystem::path& pemFile, std::string& error)
{
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_file(pemFile.c_str(), "rb"));
    if (!bio) {
        error = "cannot open the signing key file " + pemFile.string();
        return nullptr;
    }
    auto key = std::make_unique<Key>();
    key->pkey = PEM_read_bio_PrivateKey(bio.get(), nullptr, NoPassphrase, nullptr);
    if (!key->pkey) {
        error = "the signing key file " + pemFile.string() + " holds no readable unencrypted private key";
        return nullptr;
    }
    // Sign sets RSA padding, which fails for other key types, so they are refused at load time.
    if (!EVP_PKEY_is_a(key->pkey, "RSA")) {
        error = "the signing key in " + pemFile.string() + " is not an RSA key";
        return nullptr;
    }
    return std::unique_ptr<ReceiptSigner>(new ReceiptSigner(std::move(key)));
}

// Makes a raw PKCS#1 v1.5 signature over the SHA-256 of data. Each call has its own context and
// leaves the signer unchanged; any OpenSSL failure gives nullopt.
std::optional<std::string> ReceiptSigner::Sign(std::string_view data) const
{
    std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
    if (!ctx) return std::nullopt;
    EVP_PKEY_CTX* pctx = nullptr; // owned by ctx
    if (EVP_DigestSignInit(ctx.get(), &pctx, EVP_sha256(), nullptr, key_->pkey) != 1) return std::nullopt;
    if (EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) != 1) return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t length = 0;
    // With a null buffer this only reports the largest size the signature can take; the second
    // call writes it.
    if (EVP_DigestSign(ctx.get(), nullptr, &length, bytes, data.size()) != 1) return std::nullopt;
    std::string signature(length, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, bytes, data.size()) != 1) return std::nullopt;
    // The second call sets length to the bytes really written, which may be fewer than were
    // reserved.
    signature.resize(length);
    return signature;
}

std::optional<std::string> ReceiptSigner::SignBase64(std::string_view data) const
{
    auto raw = Sign(data);
    if (!raw) return std::nullopt;
    return Base64Encode(*raw);
}

} // namespace store
