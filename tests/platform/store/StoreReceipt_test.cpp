// The receipts each store issues, to the byte: the backend checks their signatures over these
// exact texts and keeps them, so a change of key order, spacing or wrapping breaks every receipt.
#include "store/StoreReceipt.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "store/AccountBinding.h"
#include "store/Base64.h"

using namespace store;

namespace {

const std::filesystem::path kContent = ZEPHON_CONTENT_DIR;

std::unique_ptr<ReceiptSigner> SandboxSigner()
{
    std::string error;
    auto signer = ReceiptSigner::Load(kContent / "keys/sandbox-store-private.pem", error);
    EXPECT_NE(signer, nullptr) << error;
    return signer;
}

// text as a JSON string; the texts here hold no control characters.
std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// The document a store signs: its purchase text beside the signature over it.
std::string SignedDocument(const char* textKey, const std::string& purchaseText, const ReceiptSigner& signer)
{
    return std::string("{\"") + textKey + "\":" + Quoted(purchaseText) + ",\"signature\":" + Quoted(*signer.SignBase64(purchaseText)) + "}";
}

std::string Unified(const char* store, const std::string& transactionId, const std::string& payload)
{
    return std::string(R"({"Store":")") + store + R"(","TransactionID":")" + transactionId + R"(","Payload":)" + Quoted(payload) + "}";
}

// The facts of one purchase of GEM_PACK_S by the app, in the given store.
ReceiptFacts Purchase(AppStore store, std::string obfuscatedAccountId, bool pending = false)
{
    ReceiptFacts facts;
    facts.appStore = store;
    facts.packageName = "com.zephon.arena";
    facts.storeSpecificId = "GEM_PACK_S";
    facts.purchaseTimeMs = 1700000000123;
    facts.obfuscatedAccountId = std::move(obfuscatedAccountId);
    facts.transactionId = store == AppStore::GooglePlay ? "GPA.1111-2222-3333-44444" : "200000000000042";
    if (store == AppStore::GooglePlay) facts.purchaseToken = "token-1";
    facts.pending = pending;
    return facts;
}

TEST(StoreReceipt, EachStoreSignsItsPurchaseInItsOwnShape)
{
    const auto signer = SandboxSigner();
    ASSERT_NE(signer, nullptr);
    const std::string account = ObfuscatedAccountId("player-1");
    const std::string googleData = R"({"orderId":"GPA.1111-2222-3333-44444","packageName":"com.zephon.arena",)"
                                   R"("productId":"GEM_PACK_S","purchaseTime":1700000000123,)";
    const std::string appleText = R"({"transaction_id":"200000000000042","product_id":"GEM_PACK_S",)"
                                  R"("bundle_id":"com.zephon.arena","purchase_date_ms":1700000000123,"quantity":1)";
    // Google Play carries its signed purchase data as text, the App Store its signed document in base64.
    auto google = [&](const std::string& purchaseData) {
        return Unified("GooglePlay", "GPA.1111-2222-3333-44444", SignedDocument("json", purchaseData, *signer));
    };
    auto apple = [&](const std::string& purchaseText) {
        return Unified("AppleAppStore", "200000000000042", Base64Encode(SignedDocument("receipt", purchaseText, *signer)));
    };
    struct Case {
        const char* what;
        ReceiptFacts facts;
        std::string receipt;
    };
    const Case cases[] = {
        {"Google Play, bound", Purchase(AppStore::GooglePlay, account),
         google(googleData + R"("purchaseState":0,"purchaseToken":"token-1","obfuscatedAccountId":")" + account + R"("})")},
        {"Google Play, unbound and pending", Purchase(AppStore::GooglePlay, "", true),
         google(googleData + R"("purchaseState":2,"purchaseToken":"token-1"})")},
        {"App Store, bound", Purchase(AppStore::AppleAppStore, account),
         apple(appleText + R"(,"app_account_token":")" + *AppAccountToken(account) + R"("})")},
        {"App Store, unbound", Purchase(AppStore::AppleAppStore, ""), apple(appleText + "}")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto receipt = IssueStoreReceipt(c.facts, *signer);
        ASSERT_TRUE(receipt.has_value());
        EXPECT_EQ(receipt->transactionId, c.facts.transactionId);
        EXPECT_EQ(receipt->purchaseToken, c.facts.purchaseToken);
        EXPECT_EQ(receipt->receipt, c.receipt);
    }
}

} // namespace
