// Store receipts: signature, product, package and replay checks, and what an accepted one grants.
#include "backend/Service.h"

#include <fstream>
#include <tuple>

#include "fixtures/ServiceFixture.h"

namespace backend::testing {
namespace {

using Json = nlohmann::ordered_json;

// Purchase data as Google Play signs it, bound to the account named by its hash.
std::string GooglePurchaseDataFor(const std::string& obfuscatedAccountId, const std::string& orderId,
                                  const std::string& productId, const std::string& package, int state)
{
    // Json here is the ordered kind, so keys are written in the order they are set. The purchase
    // time is taken anew on each call, so two calls for one order can differ in text; a signature
    // belongs to the one string it was made from. The token follows the order id, "GPA.1" giving
    // "token-GPA.1", so a second receipt built for an order also shares its token.
    Json data;
    data["orderId"] = orderId;
    data["packageName"] = package;
    data["productId"] = productId;
    data["purchaseTime"] = NowMs();
    data["purchaseState"] = state;
    data["purchaseToken"] = "token-" + orderId;
    // With no id the key is left out altogether, not written as an empty value; this is how a
    // receipt that names no buyer is made.
    if (!obfuscatedAccountId.empty()) data["obfuscatedAccountId"] = obfuscatedAccountId;
    return data.dump();
}

Json GoogleRequest(const std::string& receiptJson, const std::string& signature, std::int64_t price)
{
    // The receipt travels as a JSON string inside the request, not as a nested object, so the
    // service gets back exactly the characters that were signed.
    return {{"CurrencyCode", "USD"}, {"PurchasePrice", price}, {"ReceiptJson", receiptJson}, {"Signature", signature}};
}

// A receipt as the App Store signs it, bound to the account named by its token.
std::string IOSReceiptTextFor(const std::string& appAccountToken, const std::string& transactionId,
                              const std::string& productId, const std::string& bundle)
{
    // Unlike the Google Play data, this text states a quantity of its own, so tests about quantity
    // replace a value here and add one there.
    Json receipt;
    receipt["transaction_id"] = transactionId;
    receipt["product_id"] = productId;
    receipt["bundle_id"] = bundle;
    receipt["purchase_date_ms"] = NowMs();
    receipt["quantity"] = 1;
    if (!appAccountToken.empty()) receipt["app_account_token"] = appAccountToken;
    return receipt.dump();
}

std::string IOSReceiptData(const std::string& receiptText, const std::string& signature)
{
    // The signature covers the inner receipt text only, which is carried as an escaped string. The
    // wrapper around it and the base64 are unsigned, so a test can alter the wrapper without
    // having to sign again.
    return Base64(Json{{"receipt", receiptText}, {"signature", signature}}.dump());
}

Json IOSRequest(const std::string& receiptData, std::int64_t price)
{
    return {{"ReceiptData", receiptData}, {"CurrencyCode", "USD"}, {"PurchasePrice", price}};
}

// Signs in two accounts for each test: receipts are made out to the buyer by default, and the
// second account is there to present what is not its own. The helpers build a receipt, the test
// signs its final text, and Google or IOS sends it; any change made to the text after signing
// spoils the signature.
class ReceiptTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        ticket_ = SignIn("buyer");
        other_ = SignIn("someone-else");
    }
    // The store's price of the product named in a receipt, as the game reports it.
    std::int64_t PriceOf(const std::string& receiptText, const char* productKey)
    {
        // Parsing without exceptions gives a discarded value for text that is no JSON, and that is
        // not an object, so the broken receipts of the refusal tests fall through to 199 instead
        // of throwing in the helper.
        const auto receipt = Json::parse(receiptText, nullptr, false);
        // The key is looked for before it is read because the parsed value is const, and reading a
        // missing key of a const JSON object is undefined behaviour.
        if (!receipt.is_object() || !receipt.contains(productKey) || !receipt[productKey].is_string()) return 199;
        const CatalogItem* item = service_->title().FindItem(receipt[productKey].get<std::string>());
        // The first listed price is taken. A product the catalog lacks, or one with no price, gets
        // 199, so the request is still well formed and the service is left to judge the product.
        return item && !item->prices.empty() ? item->prices.front().second : 199;
    }
    Reply Google(const std::string& data, const std::string& signature, const std::string& ticket)
    {
        // The price is looked up from the receipt itself, so tests about something else do not
        // stumble over a price mismatch. A test of the price or currency has to make the call
        // directly.
        return Call(*service_, "ValidateGooglePlayPurchase", GoogleRequest(data, signature, PriceOf(data, "productId")), ticket);
    }
    // The receipt arrives here already encoded, so the price is not looked up and the caller has
    // to name it when 199 is wrong: 99 for COIN_PACK_S, 499 for BUNDLE_STARTER.
    Reply IOS(const std::string& receiptData, const std::string& ticket, std::int64_t price = 199)
    {
        return Call(*service_, "ValidateIOSReceipt", IOSRequest(receiptData, price), ticket);
    }
    // Receipts of purchases the buyer made (ticket_), unless another account is named.
    std::string GooglePurchaseData(const std::string& orderId, const std::string& productId,
                                   const std::string& package = "com.zephonarena.game", int state = 0)
    {
        return GooglePurchaseDataFor(ObfuscatedAccountIdOf(EntityOf(ticket_)), orderId, productId, package, state);
    }
    std::string IOSReceiptText(const std::string& transactionId, const std::string& productId,
                               const std::string& bundle = "com.zephonarena.game")
    {
        return IOSReceiptTextFor(AppAccountTokenOf(EntityOf(ticket_)), transactionId, productId, bundle);
    }
    Json GoogleData(const std::string& orderId, const std::string& productId)
    {
        // Gives the purchase data as an object whose fields a test can change. The changed object
        // has to be dumped once more and that text signed.
        return Json::parse(GooglePurchaseData(orderId, productId));
    }
    // What the buyer holds after one granted product: this wallet and that product alone.
    void ExpectBuyerHolds(const char* wallet, const char* itemId)
    {
        const auto inventory = Inventory(ticket_);
        // The wallet is compared as text, so a currency too many or too few fails the test just as
        // a wrong amount does.
        EXPECT_EQ(inventory["VirtualCurrency"].dump(), wallet);
        // Stops before the first entry is read when there is none. An ASSERT leaves only this
        // helper, so the calling test goes on after it, already marked as failed.
        ASSERT_EQ(inventory["Inventory"].size(), 1u);
        EXPECT_EQ(inventory["Inventory"][0]["ItemId"], itemId);
    }
    // Session tickets, not account ids; EntityOf turns one into the entity that receipts are bound
    // to.
    std::string ticket_;
    std::string other_;
};

TEST_P(ReceiptTest, AValidGooglePlayReceiptGrantsTheProductAndItsCurrency)
{
    const std::string data = GooglePurchaseData("GPA.1", "COIN_PACK_M");
    auto reply = Google(data, SignWithSandboxKey(data), ticket_);
    ASSERT_TRUE(reply.ok) << reply.body.dump();
    // A new account starts with 1000 coins and 500 gems, so the pack brought 2500 coins and left
    // the gems alone.
    ExpectBuyerHolds(R"({"CN":3500,"GM":500})", "COIN_PACK_M");
}

TEST_P(ReceiptTest, AValidIOSReceiptGrantsTheProductAndItsCurrencies)
{
    const std::string text = IOSReceiptText("1000000001", "BUNDLE_STARTER");
    // The price is given because the default of 199 is not the bundle's. From the starting 1000
    // coins and 500 gems the bundle adds 5000 and 200.
    auto reply = IOS(IOSReceiptData(text, SignWithSandboxKey(text)), ticket_, 499);
    ASSERT_TRUE(reply.ok) << reply.body.dump();
    ExpectBuyerHolds(R"({"CN":6000,"GM":700})", "BUNDLE_STARTER");
}

TEST_P(ReceiptTest, AReplayedTransactionIsGrantedOnlyOnce)
{
    const std::string data = GooglePurchaseData("GPA.2", "GEM_PACK_S");
    const std::string signature = SignWithSandboxKey(data);
    ASSERT_TRUE(Google(data, signature, ticket_).ok);
    // Taken after the first grant, so the comparison below catches a second one in the wallet as
    // well as in the item list.
    const auto once = Inventory(ticket_);

    // The same account presenting it again is told it succeeded, and gets nothing more.
    auto replay = Google(data, signature, ticket_);
    EXPECT_TRUE(replay.ok) << replay.body.dump();
    EXPECT_EQ(Inventory(ticket_), once);

    // Another account cannot claim it.
    const auto otherBefore = Inventory(other_);
    // The very same data and signature as the buyer's, so the account presenting it is all that
    // differs from the calls that succeeded.
    auto stolen = Google(data, signature, other_);
    EXPECT_EQ(stolen.code(), "ReceiptNotForThisAccount");
    EXPECT_FALSE(stolen.message().empty());
    EXPECT_EQ(Inventory(other_), otherBefore);

    const std::string text = IOSReceiptText("2000000002", "GEM_PACK_S");
    const std::string receiptData = IOSReceiptData(text, SignWithSandboxKey(text));
    ASSERT_TRUE(IOS(receiptData, ticket_).ok);
    const auto twice = Inventory(ticket_);
    EXPECT_TRUE(IOS(receiptData, ticket_).ok);
    EXPECT_EQ(Inventory(ticket_), twice);
    EXPECT_EQ(IOS(receiptData, other_).code(), "ReceiptNotForThisAccount");
}

// Here the wrong account comes first, before any record of the purchase exists, so the refusal
// must come from the binding and not from the order being known already. The buyer succeeding
// afterwards shows that the refused attempt did not use the receipt up.
TEST_P(ReceiptTest, AReceiptIsRedeemedOnlyByTheAccountItIsBoundTo)
{
    // A copy presented first by another player takes nothing from the buyer.
    const std::string data = GooglePurchaseData("GPA.BOUND", "COIN_PACK_S");
    const std::string signature = SignWithSandboxKey(data);
    const auto otherBefore = Inventory(other_);
    auto copied = Google(data, signature, other_);
    EXPECT_EQ(copied.code(), "ReceiptNotForThisAccount");
    EXPECT_FALSE(copied.message().empty());
    EXPECT_EQ(Inventory(other_), otherBefore);
    EXPECT_TRUE(Google(data, signature, ticket_).ok);
    // The starting 1000 coins and the 1000 of the small pack.
    EXPECT_EQ(Inventory(ticket_)["VirtualCurrency"]["CN"], 2000);

    const std::string text = IOSReceiptText("6000000001", "COIN_PACK_S");
    const std::string receiptData = IOSReceiptData(text, SignWithSandboxKey(text));
    EXPECT_EQ(IOS(receiptData, other_, 99).code(), "ReceiptNotForThisAccount");
    EXPECT_TRUE(IOS(receiptData, ticket_, 99).ok);

    // A receipt that names no buyer, or names it in the other store's form, is refused.
    const std::string entity = EntityOf(ticket_);
    const std::string unbound = GooglePurchaseDataFor("", "GPA.UNBOUND", "COIN_PACK_S", "com.zephonarena.game", 0);
    const std::string tokenOnAndroid =
        GooglePurchaseDataFor(AppAccountTokenOf(entity), "GPA.TOKEN", "COIN_PACK_S", "com.zephonarena.game", 0);
    const std::string unboundIOS = IOSReceiptTextFor("", "6000000002", "COIN_PACK_S", "com.zephonarena.game");
    const std::string upperCaseIOS =
        IOSReceiptTextFor(AppAccountTokenOf(entity).replace(0, 8, "ABCDEF12"), "6000000003", "COIN_PACK_S", "com.zephonarena.game");
    const auto before = Inventory(ticket_);
    // These receipts are correctly signed and sent by the buyer, with the right package, product
    // and price, which leaves the way they name the account as the ground for refusal.
    for (const std::string& receipt : {unbound, tokenOnAndroid})
        EXPECT_EQ(Google(receipt, SignWithSandboxKey(receipt), ticket_).code(), "ReceiptNotForThisAccount") << receipt;
    for (const std::string& receipt : {unboundIOS, upperCaseIOS})
        EXPECT_EQ(IOS(IOSReceiptData(receipt, SignWithSandboxKey(receipt)), ticket_, 99).code(), "ReceiptNotForThisAccount")
            << receipt;
    EXPECT_EQ(Inventory(ticket_), before);
}

// The states a store purchase went through, oldest first, from the backend's records.
std::vector<std::string> HistoryOf(const std::string& databaseUrl, const std::string& transactionId)
{
    // Reads the database over a connection of its own, past the service, because the replies show
    // only the current state and not the steps before it. An unknown transaction gives an empty
    // list, and so does a URL that cannot be parsed, though that also fails the test.
    std::string error;
    const auto target = db::ParseDatabaseUrl(databaseUrl, &error);
    EXPECT_TRUE(target) << error;
    if (!target) return {};
    auto conn = db::OpenConnection(*target, 30000);
    std::vector<std::string> states;
    // The changes hang on the purchase's internal id, hence the join to find them by the store's
    // id. The explicit order matters: SQL promises none without it, and the callers compare the
    // whole sequence.
    auto q = conn->Prepare("SELECT c.state FROM store_purchase_changes c JOIN store_purchases p ON p.id = c.purchase_id "
                           "WHERE p.transaction_id = ? ORDER BY c.id");
    q.Bind(1, transactionId);
    while (q.Step()) states.push_back(q.Text(0));
    return states;
}

// Follows one order through both of its receipts: state 2 is the payment still pending, and state
// 0, the helper's default, is the paid one. Both carry the order id GPA.P1 and so the same token,
// which lets the service see one purchase in them.
TEST_P(ReceiptTest, APendingPaymentIsRecordedAndGrantsNothingUntilItsCompletedReceiptGrantsItOnce)
{
    const auto before = Inventory(ticket_);
    const std::string pending = GooglePurchaseData("GPA.P1", "COIN_PACK_S", "com.zephonarena.game", 2);
    // Sent twice because a client may repeat itself while the payment is open. Both answers say
    // pending, yet the history read after the loop holds a single entry, so the repeat added no
    // change.
    for (int sent = 0; sent < 2; ++sent) {
        const Reply reply = Google(pending, SignWithSandboxKey(pending), ticket_);
        ASSERT_TRUE(reply.ok) << reply.body.dump();
        EXPECT_EQ(reply.body["State"], "pending");
        EXPECT_TRUE(reply.body["Items"].empty());
        EXPECT_EQ(Inventory(ticket_), before);
    }
    EXPECT_EQ(HistoryOf(databaseUrl_, "GPA.P1"), (std::vector<std::string>{"pending"}));

    // A different text from the pending one, with another state and time, so it needs its own
    // signature.
    const std::string paid = GooglePurchaseData("GPA.P1", "COIN_PACK_S");
    const Reply granted = Google(paid, SignWithSandboxKey(paid), ticket_);
    ASSERT_TRUE(granted.ok) << granted.body.dump();
    // One call takes the purchase through two steps: the reply shows the last, and the history at
    // the end of the test shows purchased and then consumed.
    EXPECT_EQ(granted.body["State"], "consumed");
    EXPECT_EQ(granted.body["Items"].size(), 1u);
    EXPECT_EQ(Inventory(ticket_)["VirtualCurrency"]["CN"], 2000);

    // Offered again, late, pending or paid: nothing more.
    for (const std::string& again : {paid, pending}) {
        // The pending receipt arriving after the paid one must not move the purchase back. The
        // unchanged history below checks this, where the reply alone would not.
        const Reply replay = Google(again, SignWithSandboxKey(again), ticket_);
        ASSERT_TRUE(replay.ok) << replay.body.dump();
        EXPECT_TRUE(replay.body["AlreadyGranted"].get<bool>());
    }
    EXPECT_EQ(Inventory(ticket_)["VirtualCurrency"]["CN"], 2000);
    EXPECT_EQ(HistoryOf(databaseUrl_, "GPA.P1"), (std::vector<std::string>{"pending", "purchased", "consumed"}));
}

TEST_P(ReceiptTest, AGooglePlayPurchaseIsKnownByItsTokenUnderAnyOrderId)
{
    const std::string data = GooglePurchaseData("GPA.T1", "COIN_PACK_S");
    ASSERT_TRUE(Google(data, SignWithSandboxKey(data), ticket_).ok);
    Json sameToken = Json::parse(data);
    // Only the order id changes; the token stays "token-GPA.T1". If purchases were told apart by
    // order id alone, this would count as a new one and the coins would be granted twice.
    sameToken["orderId"] = "GPA.T2";
    // Dumping the same object twice gives the same text, so the signature matches what is sent.
    const Reply replay = Google(sameToken.dump(), SignWithSandboxKey(sameToken.dump()), ticket_);
    ASSERT_TRUE(replay.ok) << replay.body.dump();
    EXPECT_TRUE(replay.body["AlreadyGranted"].get<bool>());
    EXPECT_EQ(Inventory(ticket_)["VirtualCurrency"]["CN"], 2000);
}

TEST_P(ReceiptTest, BadGooglePlayReceiptsAreRefusedAndGrantNothing)
{
    const std::string good = GooglePurchaseData("GPA.3", "COIN_PACK_S");
    const std::string goodSignature = SignWithSandboxKey(good);
    std::string tamperedSignature = goodSignature;
    // Picks a letter that surely differs from the one there: A becomes B, and anything else
    // becomes A. The result keeps its length and its base64 form, so it still decodes, but to
    // other bytes.
    tamperedSignature[10] = tamperedSignature[10] == 'A' ? 'B' : 'A';
    const std::string wrongPackage = GooglePurchaseData("GPA.4", "COIN_PACK_S", "com.other.game");
    const std::string unknown = GooglePurchaseData("GPA.5", "NO_SUCH_PRODUCT");
    const std::string notRealMoney = GooglePurchaseData("GPA.6", "GROMMEK");
    const std::string cancelled = GooglePurchaseData("GPA.7", "COIN_PACK_S", "com.zephonarena.game", 1);
    const std::string notJson = "this is not json";
    const std::string lacksOrder = R"({"packageName":"com.zephonarena.game","productId":"COIN_PACK_S"})";
    std::string tamperedJson = good;
    // Both product ids are 11 characters long, so the tampered text stays valid JSON of the same
    // length. It goes out with the signature of the untouched text.
    tamperedJson.replace(tamperedJson.find("COIN_PACK_S"), 11, "COIN_PACK_M");

    struct Case {
        const char* what;
        std::string data;
        std::string signature;
        const char* code;
    };
    // The first four cases break the signature or its match with the text. The others are signed
    // over exactly what is sent, so a good signature does not hide the fault under test. A
    // signature that is missing from the request counts as a malformed request and has its own
    // code.
    const Case cases[] = {
        {"tampered json", tamperedJson, goodSignature, "InvalidReceipt"},
        {"tampered signature", good, tamperedSignature, "InvalidReceipt"},
        {"signature not base64", good, "***not base64***", "InvalidReceipt"},
        {"empty signature", good, "", "InvalidRequest"},
        {"wrong package", wrongPackage, SignWithSandboxKey(wrongPackage), "InvalidReceipt"},
        {"unknown product", unknown, SignWithSandboxKey(unknown), "InvalidReceipt"},
        {"not sold for real money", notRealMoney, SignWithSandboxKey(notRealMoney), "InvalidReceipt"},
        {"cancelled", cancelled, SignWithSandboxKey(cancelled), "InvalidReceipt"},
        {"signed non-JSON", notJson, SignWithSandboxKey(notJson), "InvalidReceipt"},
        {"missing order id", lacksOrder, SignWithSandboxKey(lacksOrder), "InvalidReceipt"},
    };
    // One snapshot serves the whole table: if any case granted something, the comparison after the
    // loop would show it.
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
    // Replaced by an id of the same length, 10 characters, after the signature was made.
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
    // These cases differ in the layer that fails: the signed text, its signature, the JSON wrapper
    // or the outer base64. The truncated one keeps 21 characters, five groups of four and one left
    // over; a single base64 character holds six bits, too few for a byte, so that length cannot be
    // valid.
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

// The same base64 with the unused low bits of its last character set: decodes to the same bytes.
std::string NonCanonical(std::string base64)
{
    // A character's position in this string is its six-bit value, which the last step below relies
    // on.
    static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Counts the trailing equals signs. For "QQ==" the last other character is at index 1, so the
    // count is 4 - 1 - 1 = 2.
    const std::size_t padding = base64.size() - base64.find_last_not_of('=') - 1;
    EXPECT_GT(padding, 0u) << "only padded base64 has unused bits";
    char& last = base64[base64.size() - padding - 1];
    // With padding, the last character has two or four low bits that belong to no byte, and
    // canonical base64 leaves them zero. Setting the lowest therefore changes the character but
    // not the decoded bytes: in "QQ==" the second Q is 16, becomes 17, which is R, and "QR=="
    // still decodes to the letter A.
    last = kAlphabet[kAlphabet.find(last) | 1];
    return base64;
}

TEST_P(ReceiptTest, NonCanonicalBase64IsRefused)
{
    const std::string data = GooglePurchaseData("GPA.B64", "COIN_PACK_S");
    // The bytes of this signature are right, so a decoder that ignored the spare bits would let
    // the receipt through.
    EXPECT_EQ(Google(data, NonCanonical(SignWithSandboxKey(data)), ticket_).code(), "InvalidReceipt");

    const std::string text = IOSReceiptText("4000000001", "GEM_PACK_S");
    // The wrapper is built by hand because its length must be adjusted before encoding. A length
    // divisible by three encodes without padding; one space then leaves a remainder of one and so
    // two equals signs. A space after the object is valid JSON and lies outside the signed text,
    // so the signature still holds.
    std::string document = Json{{"receipt", text}, {"signature", SignWithSandboxKey(text)}}.dump();
    while (document.size() % 3 == 0) document += ' '; // so that its base64 has padding
    EXPECT_EQ(IOS(NonCanonical(Base64(document)), ticket_).code(), "InvalidReceipt");
    const std::string signature = SignWithSandboxKey(text);
    // The same check one layer further in: the wrapper is encoded properly and only the signature
    // inside it has the spare bit set.
    EXPECT_EQ(IOS(IOSReceiptData(text, NonCanonical(signature)), ticket_).code(), "InvalidReceipt");
    EXPECT_EQ(Inventory(ticket_)["Inventory"].size(), 0u);
    // The canonical forms of the same bytes are accepted.
    EXPECT_TRUE(IOS(Base64(document), ticket_).ok);
}

TEST_P(ReceiptTest, ReceiptsNamingAKeyTwiceAreRefused)
{
    // The signer and a lenient reader would disagree on which product was bought.
    std::string data = GooglePurchaseData("GPA.DUP", "COIN_PACK_S");
    // The second productId is put in just before the closing brace, as text, because a JSON object
    // in memory cannot hold one key twice. Signing comes after, so the repeated key is the only
    // fault.
    data.insert(data.size() - 1, R"(,"productId":"GEM_PACK_M")");
    auto google = Google(data, SignWithSandboxKey(data), ticket_);
    EXPECT_EQ(google.code(), "InvalidReceipt");
    // The message has to name the repeated key, which tells this refusal from others that share
    // the code.
    EXPECT_NE(google.message().find("productId"), std::string::npos) << google.message();

    std::string text = IOSReceiptText("4000000002", "COIN_PACK_S");
    text.insert(text.size() - 1, R"(,"product_id":"GEM_PACK_M")");
    EXPECT_EQ(IOS(IOSReceiptData(text, SignWithSandboxKey(text)), ticket_).code(), "InvalidReceipt");

    const std::string good = IOSReceiptText("4000000003", "GEM_PACK_S");
    // Repeats a key in the unsigned wrapper. Dumping a string as JSON gives it quoted and escaped,
    // ready to paste in. The first receipt and its signature are good, so a reader that kept the
    // first value would accept this.
    const std::string twoReceipts = R"({"receipt":)" + Json(good).dump() + R"(,"signature":)"
        + Json(SignWithSandboxKey(good)).dump() + R"(,"receipt":"{}"})";
    EXPECT_EQ(IOS(Base64(twoReceipts), ticket_).code(), "InvalidReceipt");
    EXPECT_EQ(Inventory(ticket_)["Inventory"].size(), 0u);
}

TEST_P(ReceiptTest, TheProductsQuantityPriceAndPurchaseTimeAreChecked)
{
    struct Case {
        const char* what;
        Json data;
        std::int64_t price;
        const char* currency;
        const char* code;
    };
    // Takes the object by value and returns the changed copy, so each case can be written in one
    // expression.
    auto with = [](Json data, const char* key, Json value) {
        data[key] = std::move(value);
        return data;
    };
    // Milliseconds, 86,400,000 to a day, as in the receipt's purchase time; the 24th part used
    // below is one hour.
    const std::int64_t day = 24LL * 60 * 60 * 1000;
    // Each case spoils one thing and keeps the rest right: COIN_PACK_S is sent at its price of 99,
    // and COIN_PACK_M costs 199, so 99 is too little and 199 euros is the right number in the
    // wrong currency. A quantity of 2 is a real purchase that is not allowed, while 0 makes the
    // receipt itself invalid, hence the two codes.
    const Case cases[] = {
        {"two packs in one purchase", with(GoogleData("GPA.Q2", "COIN_PACK_S"), "quantity", 2), 99, "USD", "ReceiptQuantityNotAllowed"},
        {"no pack at all", with(GoogleData("GPA.Q0", "COIN_PACK_S"), "quantity", 0), 99, "USD", "InvalidReceipt"},
        {"paid less", GoogleData("GPA.P1", "COIN_PACK_M"), 99, "USD", "ReceiptPriceMismatch"},
        {"paid in another currency", GoogleData("GPA.P2", "COIN_PACK_M"), 199, "EUR", "ReceiptPriceMismatch"},
        {"bought eight days ago", with(GoogleData("GPA.T1", "COIN_PACK_S"), "purchaseTime", NowMs() - 8 * day), 99, "USD",
         "ReceiptOutsideTimeWindow"},
        {"bought an hour from now", with(GoogleData("GPA.T2", "COIN_PACK_S"), "purchaseTime", NowMs() + day / 24), 99, "USD",
         "ReceiptOutsideTimeWindow"},
    };
    for (const auto& c : cases) {
        const std::string data = c.data.dump();
        // Called directly, since the Google helper would fill in the catalog price and US dollars
        // and so undo the price and currency cases.
        auto reply = Call(*service_, "ValidateGooglePlayPurchase",
                          {{"CurrencyCode", c.currency}, {"PurchasePrice", c.price}, {"ReceiptJson", data},
                           {"Signature", SignWithSandboxKey(data)}},
                          ticket_);
        EXPECT_EQ(reply.code(), c.code) << c.what << ": " << reply.body.dump();
        EXPECT_FALSE(reply.message().empty()) << c.what;
    }
    EXPECT_EQ(Inventory(ticket_)["Inventory"].size(), 0u);

    // The App Store's quantity is held to the same rule.
    Json ios = Json::parse(IOSReceiptText("5000000001", "COIN_PACK_S"));
    ios["quantity"] = 5;
    const std::string text = ios.dump();
    EXPECT_EQ(IOS(IOSReceiptData(text, SignWithSandboxKey(text)), ticket_, 99).code(), "ReceiptQuantityNotAllowed");
    // A missing price or currency is not taken for the right one.
    const std::string data = GooglePurchaseData("GPA.NOPRICE", "COIN_PACK_S");
    EXPECT_EQ(Call(*service_, "ValidateGooglePlayPurchase", {{"ReceiptJson", data}, {"Signature", SignWithSandboxKey(data)}}, ticket_)
                  .code(),
              "InvalidRequest");

    // Six days old is within the window.
    const std::string recent = with(GoogleData("GPA.T3", "COIN_PACK_S"), "purchaseTime", NowMs() - 6 * day).dump();
    // With the eight-day-old purchase refused above, this places the age limit somewhere between
    // six and eight days, without fixing it exactly.
    EXPECT_TRUE(Google(recent, SignWithSandboxKey(recent), ticket_).ok);
}

TEST_P(ReceiptTest, AProductThatAllowsMoreIsGrantedTheReceiptsQuantity)
{
    // The same title with the small coin pack sold up to three at a time.
    auto title = Json::parse(std::ifstream(ContentPath("title/catalog.json")));
    for (auto& item : title["items"])
        if (item["ItemId"] == "COIN_PACK_S") item["MaxStoreQuantity"] = 3;
    const auto titleFile = dir_ / "title.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the service created below reads it.
    std::ofstream(titleFile) << title.dump();
    // The same database as the fixture's service, with only the title file changed; the limit of
    // three therefore holds for calls made through this service alone, and the test sends its
    // calls there.
    ServiceSettings settings = SettingsFor(databaseUrl_);
    settings.titleFile = titleFile;
    std::string error;
    auto service = Service::Create(settings, &error);
    ASSERT_NE(service, nullptr) << error;
    const std::string ticket = SignIn("multi-buyer", service.get());

    // Three packs are at the limit and four are one over. The price sent is 99 in both, the price
    // of one pack, whatever the quantity.
    for (const auto& [order, quantity, code] : {std::tuple{"GPA.M3", 3, ""}, std::tuple{"GPA.M4", 4, "ReceiptQuantityNotAllowed"}}) {
        Json data = Json::parse(
            GooglePurchaseDataFor(ObfuscatedAccountIdOf(EntityOf(ticket)), order, "COIN_PACK_S", "com.zephonarena.game", 0));
        data["quantity"] = quantity;
        const std::string text = data.dump();
        auto reply = Call(*service, "ValidateGooglePlayPurchase",
                          {{"CurrencyCode", "USD"}, {"PurchasePrice", 99}, {"ReceiptJson", text}, {"Signature", SignWithSandboxKey(text)}},
                          ticket);
        EXPECT_EQ(reply.code(), code) << order;
    }
    auto inventory = Call(*service, "GetUserInventory", Json::object(), ticket).body;
    // Each of the three packs is an entry of its own, and each brings 1000 coins, which makes 4000
    // with the starting 1000.
    EXPECT_EQ(inventory["Inventory"].size(), 3u);
    EXPECT_EQ(inventory["VirtualCurrency"]["CN"], 1000 + 3 * 1000);
}

TEST_P(ReceiptTest, AnOrderIdReusedForAnotherProductIsRefused)
{
    const std::string first = GooglePurchaseData("GPA.REUSED", "COIN_PACK_S");
    ASSERT_TRUE(Google(first, SignWithSandboxKey(first), ticket_).ok);
    const auto granted = Inventory(ticket_);

    // Tried by the buyer and by the other player, with the second receipt bound to whichever of
    // them presents it. The account check passes both times, so the refusal rests on the order
    // being recorded for another product.
    for (const std::string* ticket : {&ticket_, &other_}) {
        const std::string second = GooglePurchaseDataFor(ObfuscatedAccountIdOf(EntityOf(*ticket)), "GPA.REUSED", "COIN_PACK_M",
                                                         "com.zephonarena.game", 0);
        auto reply = Google(second, SignWithSandboxKey(second), *ticket);
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.code(), "ReceiptProductMismatch");
    }
    EXPECT_EQ(Inventory(ticket_), granted);
}

TEST_P(ReceiptTest, AGrantPastTheWalletCapIsRefusedAndRecordsNothing)
{
    // The pack's 2500 coins would take this balance 1500 past 2147483647, the largest signed
    // 32-bit value.
    SetBalance("buyer", "CN", 2147483647 - 1000);
    const auto before = Inventory(ticket_);
    const std::string data = GooglePurchaseData("GPA.CAP", "COIN_PACK_M");
    const std::string signature = SignWithSandboxKey(data);
    auto reply = Google(data, signature, ticket_);
    EXPECT_EQ(reply.code(), "WalletCapExceeded");
    EXPECT_EQ(Inventory(ticket_), before);
    // Nothing of the refused purchase was kept: with room in the wallet it is granted.
    SetBalance("buyer", "CN", 1000);
    // The same order and the same signature as the refused call. Had that call left a record of
    // the purchase behind, this one would be taken for a replay and bring no coins.
    EXPECT_TRUE(Google(data, signature, ticket_).ok);
    EXPECT_EQ(Inventory(ticket_)["VirtualCurrency"]["CN"], 3500);
}
TEST_P(ReceiptTest, StoreIdsOfAnotherFormOrLengthAreRefused)
{
    // Signed receipts all: only the ids' form decides.
    const std::string nul("GPA.12\0" "34", 8);
    // The emoji is written as its four UTF-8 bytes, so the test does not depend on the encoding of
    // the source file.
    const std::string emoji = "GPA.12\xF0\x9F\x92\xB0";
    const std::string sql = "GPA.1'; DROP TABLE store_purchases; --";
    struct Case {
        std::string what;
        std::string orderId;
        std::string token;
        bool granted;
    };
    // The strings that hold a NUL are built with an explicit length, because a plain literal would
    // end at the NUL and test a shorter id. The limits are tried from both sides: a token of 256
    // characters passes and one of 257 fails, and the long order id is the 4-character prefix plus
    // 253 digits, 257 in all.
    const Case google[] = {
        {"an order id as the store gives it", "GPA.1234-5678-9012-34567", "token-a", true},
        {"a renewal's order id", "GPA.1234-5678-9012-34568..0", "token-b", true},
        {"a token of 256 characters", "GPA.1234-5678-9012-34569", std::string(256, 'T'), true},
        {"a blank order id", "", "token-c", false},
        {"the prefix alone", "GPA.", "token-d", false},
        {"no prefix", "1234-5678-9012-34567", "token-e", false},
        {"an order id holding NUL", nul, "token-f", false},
        {"an order id holding an emoji", emoji, "token-g", false},
        {"an order id of SQL text", sql, "token-h", false},
        {"an order id of 257 bytes", "GPA." + std::string(253, '1'), "token-i", false},
        {"a blank token", "GPA.2000-0000-0000-00001", "", false},
        {"a token holding NUL", "GPA.2000-0000-0000-00002", std::string("tok\0en", 6), false},
        {"a token holding an emoji", "GPA.2000-0000-0000-00003", "tok\xF0\x9F\x92\xB0", false},
        {"a token of SQL text", "GPA.2000-0000-0000-00004", "x' OR '1'='1", false},
        {"a token of 257 bytes", "GPA.2000-0000-0000-00005", std::string(257, 'T'), false},
    };
    int granted = 0;
    for (const Case& c : google) {
        SCOPED_TRACE(c.what);
        Json data = GoogleData(c.orderId, "COIN_PACK_S");
        // Replaces the token that was derived from the order id; otherwise a bad order id would
        // bring a bad token along and hide which of the two was refused.
        data["purchaseToken"] = c.token;
        // Compact output, with the replacing error handler so that a string that is not valid
        // UTF-8 would be written with a substitute character instead of throwing. A NUL is written
        // as an escape, so the receipt text itself holds none.
        const std::string text = data.dump(-1, ' ', false, Json::error_handler_t::replace);
        const Reply reply = Google(text, SignWithSandboxKey(text), ticket_);
        EXPECT_EQ(reply.ok, c.granted) << reply.body.dump();
        if (!c.granted) EXPECT_EQ(reply.code(), "InvalidReceipt");
        // Adds what the table expects, one or nothing, and not what the service answered; the
        // wallet is later checked against this sum.
        granted += c.granted;
    }
    // The same struct serves the App Store, with the transaction id in the order id's place and
    // the token unused. Here the longest accepted id has 20 digits, and 21 are refused.
    const Case apple[] = {
        {"a transaction id as the store gives it", "200000000000042", "", true},
        {"one of 20 digits", std::string(20, '9'), "", true},
        {"a blank transaction id", "", "", false},
        {"one with a letter", "20000000000004a", "", false},
        {"one holding NUL", std::string("2000\0" "42", 7), "", false},
        {"one holding an emoji", "2000\xF0\x9F\x92\xB0", "", false},
        {"one of SQL text", "1 OR 1=1", "", false},
        {"one of 21 digits", std::string(21, '9'), "", false},
        {"one of 257 bytes", std::string(257, '9'), "", false},
    };
    for (const Case& c : apple) {
        SCOPED_TRACE(c.what);
        // Starts from a receipt with a valid id and swaps in the one under test, so everything
        // else in it stays acceptable.
        Json receipt = Json::parse(IOSReceiptText("1", "COIN_PACK_S"));
        receipt["transaction_id"] = c.orderId;
        const std::string text = receipt.dump(-1, ' ', false, Json::error_handler_t::replace);
        const Reply reply = IOS(IOSReceiptData(text, SignWithSandboxKey(text)), ticket_, 99);
        EXPECT_EQ(reply.ok, c.granted) << reply.body.dump();
        if (!c.granted) EXPECT_EQ(reply.code(), "InvalidReceipt");
        granted += c.granted;
    }
    // Only the well-formed ones granted their coins.
    EXPECT_EQ(Inventory(ticket_)["VirtualCurrency"]["CN"], 1000 + granted * 1000);
    // Three Google Play cases and two App Store ones. The fixed number guards the table itself:
    // the wallet check above would also hold if no case were marked as granted.
    EXPECT_EQ(granted, 5);
}

// The body of a TEST_P runs only for parameters its suite is instantiated with, so without this
// line none of the receipt tests would run.
ZEPHON_ON_BOTH_STORAGE_ENGINES(ReceiptTest);

} // namespace
} // namespace backend::testing
