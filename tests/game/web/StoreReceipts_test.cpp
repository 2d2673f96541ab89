// Reading store receipts into their records: nested payloads, defaults, and texts that can't be read.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/web/GooglePurchase.h"
#include "game/web/IOSPurchase.h"

using namespace game;

TEST(GooglePurchase, ReadsTheReceiptItsPayloadAndThePurchaseDataInside)
{
    // The receipt is built from the inside out: purchase data as text, placed in a payload that is
    // turned into text, placed in the receipt. The keys extra and skuDetails have no field to go
    // to and must not make reading fail.
    const std::string json = R"({"orderId":"GPA.1","packageName":"com.zephonarena.game","productId":"COIN_PACK_S",)"
                             R"("purchaseTime":1766476800000,"purchaseState":0,"purchaseToken":"tok","extra":true})";
    const nlohmann::json payload = {{"json", json}, {"signature", "c2ln"}, {"skuDetails", "ignored"}};
    const nlohmann::json receipt = {{"Store", "GooglePlay"}, {"TransactionID", "GPA.1"}, {"Payload", payload.dump()}};

    std::string error;
    const auto purchase = GooglePurchase::FromJson(receipt.dump(), &error);
    ASSERT_TRUE(purchase) << error;
    EXPECT_EQ(purchase->Store, "GooglePlay");
    EXPECT_EQ(purchase->TransactionID, "GPA.1");
    EXPECT_EQ(purchase->Payload, payload.dump());
    // Sent on as they came: the signature covers these exact bytes.
    EXPECT_EQ(purchase->PayloadData.json, json);
    EXPECT_EQ(purchase->PayloadData.signature, "c2ln");
    const JsonData& data = purchase->PayloadData.JsonData;
    EXPECT_EQ(data.orderId, "GPA.1");
    EXPECT_EQ(data.packageName, "com.zephonarena.game");
    EXPECT_EQ(data.productId, "COIN_PACK_S");
    // This time does not fit in 32 bits, so the check also catches a field or a conversion that is
    // too narrow.
    EXPECT_EQ(data.purchaseTime, 1766476800000);
    EXPECT_EQ(data.purchaseState, 0);
    EXPECT_EQ(data.purchaseToken, "tok");
}

TEST(GooglePurchase, AbsentKeysLeaveEmptyFieldsAndZeros)
{
    // This is the least a receipt needs: a payload whose json key holds the text of an object,
    // even an empty one. The error pointer may be left out.
    const auto purchase = GooglePurchase::FromJson(R"({"Payload":"{\"json\":\"{}\"}"})");
    ASSERT_TRUE(purchase);
    EXPECT_EQ(purchase->Store, "");
    EXPECT_EQ(purchase->TransactionID, "");
    EXPECT_EQ(purchase->PayloadData.signature, "");
    EXPECT_EQ(purchase->PayloadData.JsonData.purchaseTime, 0);
    EXPECT_EQ(purchase->PayloadData.JsonData.productId, "");
}

TEST(GooglePurchase, AReceiptThatCantBeReadGivesTheReasonAndNoRecord)
{
    struct Case {
        std::string text;
        std::string reasonStart;
    };
    // The start of each reason names the layer that failed, from the receipt inwards. A payload of
    // {} is readable itself but has no json text, so it fails as purchase data. The last case
    // unwraps to {"purchaseTime":"soon"}, text where a number belongs.
    const Case cases[] = {
        {"", "receipt: "},
        {"[1,2]", "receipt: expected a JSON object"},
        {R"({"Store":"GooglePlay","Payload":42})", "receipt: "},
        {R"({"Payload":"not json"})", "payload: "},
        {R"({"Payload":"{}"})", "purchase data: "},
        {R"({"Payload":"{\"json\":\"{\\\"purchaseTime\\\":\\\"soon\\\"}\"}"})", "purchase data: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(GooglePurchase::FromJson(c.text, &error));
        // Searching backwards from position 0 can match at the very start alone, so this is a
        // prefix test. The wording after the prefix is left open.
        EXPECT_EQ(error.rfind(c.reasonStart, 0), 0u) << error;
    }
}

// The second value is 2 to the power of 64, one more than an unsigned 64-bit integer holds. 1e10
// and 10000000000 are the same number, parsed once as floating point and once as an integer; both
// exceed the 32-bit limit of 2147483647. 1.5 is in range but not whole.
TEST(GooglePurchase, PurchaseNumbersOutOfTheirFieldsRangeAreAClearError)
{
    // purchaseTime is a 64-bit integer, purchaseState a 32-bit one.
    for (const char* data : {R"({"purchaseTime":1e35})", R"({"purchaseTime":18446744073709551616})",
                             R"({"purchaseState":1e10})", R"({"purchaseState":10000000000})", R"({"purchaseState":1.5})"}) {
        SCOPED_TRACE(data);
        const nlohmann::json payload{{"json", data}, {"signature", "c2ln"}};
        const nlohmann::json receipt{{"Store", "GooglePlay"}, {"TransactionID", "GPA.1"}, {"Payload", payload.dump()}};
        std::string error;
        EXPECT_FALSE(GooglePurchase::FromJson(receipt.dump(), &error));
        // The prefix ends in the first word shared by purchaseTime and purchaseState, so the
        // reason must go on to name the field, whichever of the two was wrong.
        EXPECT_EQ(error.rfind("purchase data: purchase", 0), 0u) << error;
        EXPECT_TRUE(error.find("out of range") != std::string::npos || error.find("not a whole number") != std::string::npos) << error;
    }
}

TEST(IOSPurchase, KeepsThePayloadAsTheBase64TextItIs)
{
    const auto purchase = IOSPurchase::FromJson(R"({"Store":"AppleAppStore","TransactionID":"100000000000001","Payload":"eyJyZWNlaXB0Ijoi"})");
    ASSERT_TRUE(purchase);
    EXPECT_EQ(purchase->Store, "AppleAppStore");
    EXPECT_EQ(purchase->TransactionID, "100000000000001");
    EXPECT_EQ(purchase->Payload, "eyJyZWNlaXB0Ijoi");
    // Unlike a Google receipt, the payload is not opened as JSON here, so the record inside stays
    // empty and a payload that is not JSON is no error.
    EXPECT_EQ(purchase->PayloadData.json, "");

    std::string error;
    // The payload must still be text: an array is refused at the receipt layer, before its content
    // matters.
    EXPECT_FALSE(IOSPurchase::FromJson(R"({"Payload":["x"]})", &error));
    EXPECT_EQ(error.rfind("receipt: ", 0), 0u) << error;
}
