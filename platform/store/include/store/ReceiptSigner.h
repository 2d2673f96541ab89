// Signs receipt data with the sandbox store's private key: RSA PKCS#1 v1.5 over SHA-256.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace store {

class ReceiptSigner final {
public:
    // Reads an unencrypted PEM RSA private key. Null, with a reason in error that never quotes
    // the key, when the file is missing, not a key, or not RSA.
    static std::unique_ptr<ReceiptSigner> Load(const std::filesystem::path& pemFile, std::string& error);
    ~ReceiptSigner();
    ReceiptSigner(const ReceiptSigner&) = delete;
    ReceiptSigner& operator=(const ReceiptSigner&) = delete;

    // The raw signature over the exact bytes given; nullopt if the signing library fails.
    std::optional<std::string> Sign(std::string_view data) const;
    // The signature in base64, as receipts carry it.
    std::optional<std::string> SignBase64(std::string_view data) const;

private:
    struct Key;
    explicit ReceiptSigner(std::unique_ptr<Key> key);

    std::unique_ptr<Key> key_;
};

} // namespace store
