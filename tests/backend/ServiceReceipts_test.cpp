// Store receipts: signature, product, package and replay checks, and what an accepted one grants.
#include "backend/Service.h"

#include "fixtures/ServiceFixture.h"

namespace backend::testing {
namespace {

using Json = nlohmann::ordered_json;

std::string GooglePurchaseData(const std::string& orderId, const std::string& productId,
                               const std::string& package = "com.zephonarena.game", int state = 0)
{
    Json data;
    data["orderId"] = orderId;
    data["packageName"] = package;
    data["productId"] = productId;
    data["purchaseTime"] = 1766476800000;
    data["purchaseState"] = state;
    data["purchaseToken"] = "token-" + orderId;
    return data.dump();
}

Json GoogleRequest(const std::string& receiptJson, const std::string& signature)
{
    return {{"CurrencyCode", "USD"}, {"PurchasePrice", 199}, {"ReceiptJson", receiptJson}, {"Signature", signature}};
}

std::string IOSReceiptText(const std::string& transactionId, const std::string& productId,
                           const std::string& bundle = "com.zephonarena.game")
{
    Json receipt;
    receipt["transaction_id"] = transactionId;
    receipt["product_id"] = productId;
    receipt["bundle_id"] = bundle;
    receipt["purchase_date_ms"] = 1766476800000;
    receipt["quantity"] = 1;
    return receipt.dump();
}

std::string IOSReceiptData(const std::string& receiptText, const std::string& signature)
{
    return Base64(Json{{"receipt", receiptText}, {"signature", signature}}.dump());
}

Json IOSRequest(const std::string& receiptData)
{
    return {{"ReceiptData", receiptData}, {"CurrencyCode", "USD"}, {"PurchasePrice", 199}};
}

class ReceiptTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        ticket_ = SignIn("buyer");
        other_ = SignIn("someone-else");
    }
    Reply Google(const std::string& data, const std::string& signature, const std::string& ticket)
    {
        return Call(*service_, "ValidateGooglePlayPurchase", GoogleRequest(data, signature), ticket);
    }
    Reply IOS(const std::string& receiptData, const std::string& ticket)
    {
        return Call(*service_, "ValidateIOSReceipt", IOSRequest(receiptData), ticket);
    }
    std::string ticket_;
    std::string other_;
};

TEST_P(ReceiptTest, AValidGooglePlayReceiptGrantsTheProductAndItsCurrency)
{
    const std::string data = GooglePurchaseData("GPA.1", "COIN_PACK_M");
    auto reply = Google(data, SignWithSandboxKey(data), ticket_);
    ASSERT_TRUE(reply.ok) << reply.body.dump();
    auto inventory = Inventory(ticket_);
    EXPECT_EQ(inventory["VirtualCurrency"].dump(), R"({"CN":3500,"GM":500})");
    ASSERT_EQ(inventory["Inventory"].size(), 1u);
    EXPECT_EQ(inventory["Inventory"][0]["ItemId"], "COIN_PACK_M");
}

TEST_P(ReceiptTest, AValidIOSReceiptGrantsTheProductAndItsCurrencies)
{
    const std::string text = IOSReceiptText("1000000001", "BUNDLE_STARTER");
    auto reply = IOS(IOSReceiptData(text, SignWithSandboxKey(text)), ticket_);
    ASSERT_TRUE(reply.ok) << reply.body.dump();
    auto inventory = Inventory(ticket_);
    EXPECT_EQ(inventory["VirtualCurrency"].dump(), R"({"CN":6000,"GM":700})");
    ASSERT_EQ(inventory["Inventory"].size(), 1u);
    EXPECT_EQ(inventory["Inventory"][0]["ItemId"], "BUNDLE_STARTER");
}

TEST_P(ReceiptTest, AReplayedTransactionIsGrantedOnlyOnce)
{
    const std::string data = GooglePurchaseData("GPA.2", "GEM_PACK_S");
    const std::string signature = SignWithSandboxKey(data);
    ASSERT_TRUE(Google(data, signature, ticket_).ok);
    const auto once = Inventory(ticket_);

    // The same account presenting it again is told it succeeded, and gets nothing more.
    auto replay = Google(data, signature, ticket_);
    EXPECT_TRUE(replay.ok) << replay.body.dump();
    EXPECT_EQ(Inventory(ticket_), once);

    // Another account cannot claim it.
    const auto otherBefore = Inventory(other_);
    auto stolen = Google(data, signature, other_);
    EXPECT_EQ(stolen.code(), "ReceiptAlreadyUsed");
    EXPECT_FALSE(stolen.message().empty());
    EXPECT_EQ(Inventory(other_), otherBefore);

    const std::string text = IOSReceiptText("2000000002", "GEM_PACK_S");
    const std::string receiptData = IOSReceiptData(text, SignWithSandboxKey(text));
    ASSERT_TRUE(IOS(receiptData, ticket_).ok);
    const auto twice = Inventory(ticket_);
    EXPECT_TRUE(IOS(receiptData, ticket_).ok);
    EXPECT_EQ(Inventory(ticket_), twice);
    EXPECT_EQ(IOS(receiptData, other_).code(), "ReceiptAlreadyUsed");
}

TEST_P(ReceiptTest, BadGooglePlayReceiptsAreRefusedAndGrantNothing)
{
    const std::string good = GooglePurchaseData("GPA.3", "COIN_PACK_S");
    const std::string goodSignature = SignWithSandboxKey(good);
    std::string tamperedSignature = goodSignature;
    tamperedSignature[10] = tamperedSignature[10] == 'A' ? 'B' : 'A';
    const std::string wrongPackage = GooglePurchaseData("GPA.4", "COIN_PACK_S", "com.other.game");
    const std::string unknown = GooglePurchaseData("GPA.5", "NO_SUCH_PRODUCT");
    const std::string notRealMoney = GooglePurchaseData("GPA.6", "GROMMEK");
    const std::string pending = GooglePurchaseData("GPA.7", "COIN_PACK_S", "com.zephonarena.game", 2);
    const std::string notJson = "this is not json";
    const std::string lacksOrder = R"({"packageName":"com.zephonarena.game","productId":"COIN_PACK_S"})";
    std::string tamperedJson = good;
    tamperedJson.replace(tamperedJson.find("COIN_PACK_S"), 11, "COIN_PACK_M");

    struct Case {
        const char* what;
        std::string data;
        std::string signature;
        const char* code;
    };
    const Case cases[] = {
        {"tampered json", tamperedJson, goodSignature, "InvalidReceipt"},
        {"tampered signature", good, tamperedSignature, "InvalidReceipt"},
        {"signature not base64", good, "***not base64***", "InvalidReceipt"},
        {"empty signature", good, "", "InvalidRequest"},
        {"wrong package", wrongPackage, SignWithSandboxKey(wrongPackage), "InvalidReceipt"},
        {"unknown product", unknown, SignWithSandboxKey(unknown), "InvalidReceipt"},
        {"not sold for real money", notRealMoney, SignWithSandboxKey(notRealMoney), "InvalidReceipt"},
        {"not purchased", pending, SignWithSandboxKey(pending), "InvalidReceipt"},
        {"signed non-JSON", notJson, SignWithSandboxKey(notJson), "InvalidReceipt"},
        {"missing order id", lacksOrder, SignWithSandboxKey(lacksOrder), "InvalidReceipt"},
    };
    const auto before = Inventory(ticket_);
    for (const auto& c : cases) {
        auto reply = Google(c.data, c.signature, ticket_);
        EXPECT_EQ(reply.code(), c.code) << c.what << ": " << reply.body.dump();
        EXPECT_FALSE(reply.message().empty()) << c.what;
    }
    EXPECT_EQ(Inventory(ticket_), before);

    // A mistyped request is refused before anything is checked.
    auto mistyped = Call(*service_, "ValidateGooglePlayPurchase",
                         {{"ReceiptJson", good}, {"Signature", goodSignature}, {"PurchasePrice", -1}}, ticket_);
    EXPECT_EQ(mistyped.code(), "InvalidRequest");
}

TEST_P(ReceiptTest, BadIOSReceiptsAreRefusedAndGrantNothing)
{
    const std::string good = IOSReceiptText("3000000003", "GEM_PACK_M");
    const std::string goodSignature = SignWithSandboxKey(good);
    std::string tamperedText = good;
    tamperedText.replace(tamperedText.find("GEM_PACK_M"), 10, "GEM_PACK_S");
    std::string tamperedSignature = goodSignature;
    tamperedSignature[5] = tamperedSignature[5] == 'A' ? 'B' : 'A';
    const std::string wrongBundle = IOSReceiptText("3000000004", "GEM_PACK_M", "com.other.game");
    const std::string unknown = IOSReceiptText("3000000005", "NO_SUCH_PRODUCT");
    const std::string notRealMoney = IOSReceiptText("3000000006", "GEM_PACK_COINS");

    struct Case {
        const char* what;
        std::string receiptData;
    };
    const Case cases[] = {
        {"tampered receipt", IOSReceiptData(tamperedText, goodSignature)},
        {"tampered signature", IOSReceiptData(good, tamperedSignature)},
        {"signature not base64", IOSReceiptData(good, "%%%")},
        {"wrong bundle id", IOSReceiptData(wrongBundle, SignWithSandboxKey(wrongBundle))},
        {"unknown product", IOSReceiptData(unknown, SignWithSandboxKey(unknown))},
        {"not sold for real money", IOSReceiptData(notRealMoney, SignWithSandboxKey(notRealMoney))},
        {"receipt data not base64", "!!not base64!!"},
        {"receipt data truncated", IOSReceiptData(good, goodSignature).substr(0, 21)},
        {"receipt data not JSON", Base64("plain text")},
        {"receipt data without signature", Base64(Json{{"receipt", good}}.dump())},
        {"signed non-JSON receipt", IOSReceiptData("hello", SignWithSandboxKey("hello"))},
    };
    const auto before = Inventory(ticket_);
    for (const auto& c : cases) {
        auto reply = IOS(c.receiptData, ticket_);
        EXPECT_EQ(reply.code(), "InvalidReceipt") << c.what << ": " << reply.body.dump();
        EXPECT_FALSE(reply.message().empty()) << c.what;
    }
    EXPECT_EQ(Inventory(ticket_), before);
}

ZEPHON_ON_BOTH_STORAGE_ENGINES(ReceiptTest);

} // namespace
} // namespace backend::testing
