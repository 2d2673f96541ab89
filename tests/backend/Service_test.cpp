// Accounts, sessions, catalog, purchases with virtual currency and restarts of the service.
#include "backend/Service.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <tuple>
#include <vector>

#include "fixtures/ServiceFixture.h"
#include "protocol/Operations.h"

namespace backend::testing {
namespace {

using Json = nlohmann::ordered_json;

// Keeps the order of the reply and repeats an id for each copy owned. The inventory must contain
// "Inventory": operator[] on a const json object has no defined result for a missing key.
std::vector<std::string> ItemIds(const Json& inventory)
{
    std::vector<std::string> ids;
    for (const auto& item : inventory["Inventory"]) ids.push_back(item["ItemId"].get<std::string>());
    return ids;
}

// Signs in a device the database has not seen and follows the returned ticket into the inventory,
// so the account, its ticket and its opening balances are checked together.
TEST_P(ServiceTest, FirstSignInCreatesAnAccountWithTheStartingWallet)
{
    auto reply = Call(*service_, "LoginWithAndroidDeviceID", {{"AndroidDeviceId", "phone-1"}, {"CreateAccount", true}});
    ASSERT_TRUE(reply.ok) << reply.body.dump();
    EXPECT_EQ(reply.body["EntityToken"]["Entity"]["Type"], "title_player_account");
    EXPECT_FALSE(reply.body["EntityToken"]["Entity"]["Id"].get<std::string>().empty());
    EXPECT_TRUE(reply.body["NewlyCreated"].get<bool>());
    // At least 128 bits of randomness, as hex.
    EXPECT_GE(reply.body["SessionTicket"].get<std::string>().size(), 32u);

    auto inventory = Inventory(reply.body["SessionTicket"]);
    // Comparing the dumped text checks the order of the currencies as well as their amounts, since
    // ordered_json keeps keys as they were written.
    EXPECT_EQ(inventory["VirtualCurrency"].dump(), R"({"CN":1000,"GM":500})");
    EXPECT_TRUE(inventory["Inventory"].empty());
}

TEST_P(ServiceTest, SigningInAgainReachesTheSameAccountWithANewTicket)
{
    auto first = Call(*service_, "LoginWithAndroidDeviceID", {{"AndroidDeviceId", "phone-1"}, {"CreateAccount", true}});
    // CreateAccount permits creation, it does not demand it: for a known device the same request
    // finds the existing account and reports NewlyCreated as false.
    auto second = Call(*service_, "LoginWithAndroidDeviceID", {{"AndroidDeviceId", "phone-1"}, {"CreateAccount", true}});
    ASSERT_TRUE(first.ok && second.ok);
    EXPECT_EQ(first.body["EntityToken"]["Entity"]["Id"], second.body["EntityToken"]["Entity"]["Id"]);
    EXPECT_FALSE(second.body["NewlyCreated"].get<bool>());
    EXPECT_NE(first.body["SessionTicket"], second.body["SessionTicket"]);
    // Both sessions stay usable.
    Inventory(first.body["SessionTicket"]);
    Inventory(second.body["SessionTicket"]);
}

// Uses one id text for both kinds of device. If the kind were left out of the lookup, the second
// sign-in would land in the first account.
TEST_P(ServiceTest, AndroidAndIOSDeviceIdsAreSeparateIdentities)
{
    auto android = Call(*service_, "LoginWithAndroidDeviceID", {{"AndroidDeviceId", "same-id"}, {"CreateAccount", true}});
    auto ios = Call(*service_, "LoginWithIOSDeviceID", {{"DeviceId", "same-id"}, {"CreateAccount", true}});
    ASSERT_TRUE(android.ok && ios.ok);
    EXPECT_NE(android.body["EntityToken"]["Entity"]["Id"], ios.body["EntityToken"]["Entity"]["Id"]);
    // With creation off, the iOS id has to be found through the link that the previous call
    // stored.
    auto iosAgain = Call(*service_, "LoginWithIOSDeviceID", {{"DeviceId", "same-id"}, {"CreateAccount", false}});
    ASSERT_TRUE(iosAgain.ok);
    EXPECT_EQ(ios.body["EntityToken"]["Entity"]["Id"], iosAgain.body["EntityToken"]["Entity"]["Id"]);
}

TEST_P(ServiceTest, UnknownDeviceWithoutCreateAccountIsRefused)
{
    for (const char* operation : {"LoginWithAndroidDeviceID", "LoginWithIOSDeviceID"}) {
        // The string_view makes this a comparison of text; == on two const char pointers would
        // compare addresses.
        const char* field = std::string_view(operation) == "LoginWithIOSDeviceID" ? "DeviceId" : "AndroidDeviceId";
        auto reply = Call(*service_, operation, {{field, "new-phone"}, {"CreateAccount", false}});
        EXPECT_EQ(reply.code(), "AccountNotFound") << operation;
        EXPECT_FALSE(reply.message().empty());
    }
    // Nothing was created by the refused calls.
    auto again = Call(*service_, "LoginWithAndroidDeviceID", {{"AndroidDeviceId", "new-phone"}});
    // This request leaves CreateAccount out altogether, so it also shows that an absent flag
    // counts as false.
    EXPECT_EQ(again.code(), "AccountNotFound");
}

TEST_P(ServiceTest, MalformedSignInRequestsAreRefusedWithDetails)
{
    // The request is raw text because the first case is not JSON at all and could not be built as
    // a json value.
    struct Case {
        const char* request;
        const char* field;
    };
    // A fault in the document as a whole is reported under "request", a fault in one value under
    // the name of its field. Each later case has a single fault, which leaves no doubt about which
    // field comes first.
    const Case cases[] = {
        {"not json", "request"},
        {"[1,2]", "request"},
        {R"({"CreateAccount":true})", "AndroidDeviceId"},
        {R"({"AndroidDeviceId":"","CreateAccount":true})", "AndroidDeviceId"},
        {R"({"AndroidDeviceId":42,"CreateAccount":true})", "AndroidDeviceId"},
        {R"({"AndroidDeviceId":"x","CreateAccount":"yes"})", "CreateAccount"},
    };
    for (const auto& c : cases) {
        // The ticket is empty because signing in is what produces one.
        const Response r = service_->Handle("LoginWithAndroidDeviceID", c.request, {});
        ASSERT_FALSE(r.ok()) << c.request;
        EXPECT_EQ(r.error().code, BackendErrorCode::InvalidRequest) << c.request;
        // Has to stop the test here, since front() on an empty list is undefined.
        ASSERT_FALSE(r.error().details.empty()) << c.request;
        EXPECT_EQ(r.error().details.front().first, c.field) << c.request;
    }
}

TEST_P(ServiceTest, CallsWithoutAValidTicketAreNotAuthenticated)
{
    const std::string real = SignIn("phone-1");
    std::string forged = real;
    // Changes the last character whatever it was: a ticket ending in A now ends in B, one ending
    // in 7 now ends in A. The length stays the same, so only the content can give the forgery
    // away.
    forged.back() = forged.back() == 'A' ? 'B' : 'A';
    // Walks the protocol's own table, so an operation added there with needsSession set is tested
    // without a change here.
    for (const protocol::Operation& operation : protocol::Operations()) {
        if (!operation.needsSession) continue;
        for (const std::string& ticket : {std::string(), forged, std::string("0123")}) {
            // One request carries fields for many operations, so that a missing field is not what
            // gets a call refused. An operation with other required fields may need them added to
            // this list.
            auto reply = Call(*service_, operation.name,
                              {{"ItemId", "GROMMEK"}, {"VirtualCurrency", "GM"}, {"Price", 300},
                               {"ReceiptJson", "{}"}, {"Signature", "AAAA"}, {"ReceiptData", "AAAA"},
                               {"CurrencyCode", "USD"}, {"PurchasePrice", 199}, {"RecoveryCode", "ABCD-EFGH"},
                               {"DeviceId", "phone-2"}, {"CharacterId", "GROMMEK"}, {"MatchId", "1"},
                               {"Round", 1}, {"Move", "MELEE"}, {"DisplayName", "Someone"}},
                              ticket);
            EXPECT_EQ(reply.code(), "NotAuthenticated") << operation.name << " with ticket '" << ticket << "'";
        }
    }
    // The forged attempt bought nothing.
    EXPECT_EQ(Inventory(real)["VirtualCurrency"]["GM"], 500);
}

// Searches the raw bytes of the stored files for the ticket that the client holds. The service is
// still running meanwhile, so data it has not yet moved into its main file is searched too, as
// long as it is on disk.
TEST_P(ServiceTest, SessionTicketsNeverReachTheDatabaseFilesInTheClear)
{
    // Whoever reads the database, or a copy of it, must not be able to sign in as the player.
    auto login = Call(*service_, "LoginWithAndroidDeviceID", {{"AndroidDeviceId", "phone-1"}, {"CreateAccount", true}});
    ASSERT_TRUE(login.ok);
    const std::string ticket = login.body["SessionTicket"];
    const std::string entity = login.body["EntityToken"]["Entity"]["Id"];
    // Uses the ticket once before the search, so that anything written when a session is looked up
    // is covered as well.
    Inventory(ticket);

    std::string stored;
    for (const auto& file : std::filesystem::recursive_directory_iterator(StorageOnDisk())) {
        if (!file.is_regular_file()) continue;
        // Binary mode keeps the bytes as they are on disk, without newline translation.
        std::ifstream in(file.path(), std::ios::binary);
        std::ostringstream bytes;
        // An empty file sets the fail bit of the output stream and leaves its text empty. The
        // stream is new for each file, so the next one is not affected.
        bytes << in.rdbuf();
        stored += bytes.str();
    }
    // The account itself is there, so the files were read while holding what was written.
    ASSERT_NE(stored.find(entity), std::string::npos);
    // Means something only after the check above: with nothing read, this search would succeed as
    // well.
    EXPECT_EQ(stored.find(ticket), std::string::npos);
}

TEST_P(ServiceTest, CatalogListsTheItemsInFileOrderWithAllTheirFields)
{
    const std::string ticket = SignIn("phone-1");
    auto reply = Call(*service_, "GetCatalogItems", Json::object(), ticket);
    ASSERT_TRUE(reply.ok) << reply.body.dump();
    const auto& catalog = reply.body["Catalog"];
    // The count is taken from the loaded title, but the positions checked below are fixed, so
    // inserting or moving items in the title file means adjusting them.
    ASSERT_EQ(catalog.size(), service_->title().items.size());
    EXPECT_EQ(catalog[0]["ItemId"], "ZEPHONAR");
    EXPECT_EQ(catalog[1]["ItemId"], "GROMMEK");
    EXPECT_EQ(catalog.back()["ItemId"], "GEM_PACK_COINS");

    // Position 6 is the seventh item of the title file. The reference points into reply.body,
    // which must outlive it.
    const auto& starter = catalog[6];
    EXPECT_EQ(starter["ItemId"], "BUNDLE_STARTER");
    EXPECT_EQ(starter["DisplayName"], "Starter Bundle");
    EXPECT_EQ(starter["Tags"].dump(), R"(["BUNDLE"])");
    EXPECT_EQ(starter["VirtualCurrencyPrices"].dump(), R"({"RM":499})");
    // The bundled currencies keep the title file's order, not alphabetical order.
    EXPECT_EQ(starter["Bundle"]["BundledVirtualCurrencies"].dump(), R"({"CN":5000,"GM":200})");
    // An item without a bundle has no such key at all, rather than a null or an empty object.
    EXPECT_FALSE(catalog[1].contains("Bundle"));
}

TEST_P(ServiceTest, RequestsAndTheirFieldsHaveSizeLimits)
{
    // The device id limit counts characters: 256 two-byte characters are 512 bytes, and fine.
    std::string twoByte;
    for (int i = 0; i < 256; ++i) twoByte += "\u00e9";
    auto accepted = Call(*service_, "LoginWithAndroidDeviceID", {{"AndroidDeviceId", twoByte}, {"CreateAccount", true}});
    EXPECT_TRUE(accepted.ok) << accepted.body.dump();

    struct Case {
        const char* what;
        const char* operation;
        // Owns its text, because several cases are built with dump(), whose temporary result a
        // pointer would outlive.
        std::string request;
        BackendErrorCode code;
        const char* field;
    };
    const std::string ticket = SignIn("limits");
    // The two long item ids meet different limits: 60 * 1024 = 61,440 characters fit the request
    // and fail as a field, while 1024 * 1024 = 1,048,576 are refused for the size of the request.
    // The duplicate keys are written as raw text because a json object cannot hold one key twice,
    // and the nested pair sits under "Extra" to show that the check reaches below the top level.
    const Case cases[] = {
        {"device id of 257 characters", "LoginWithAndroidDeviceID",
         Json{{"AndroidDeviceId", twoByte + "x"}, {"CreateAccount", true}}.dump(), BackendErrorCode::InvalidRequest,
         "AndroidDeviceId"},
        {"item id of 1 MB inside a small enough request", "PurchaseItem",
         Json{{"ItemId", std::string(60 * 1024, 'A')}, {"VirtualCurrency", "GM"}, {"Price", 300}}.dump(),
         BackendErrorCode::InvalidRequest, "ItemId"},
        {"request of 1 MB", "PurchaseItem",
         Json{{"ItemId", std::string(1024 * 1024, 'A')}, {"VirtualCurrency", "GM"}, {"Price", 300}}.dump(),
         BackendErrorCode::RequestTooLarge, "request"},
        {"duplicate key", "LoginWithAndroidDeviceID", R"({"AndroidDeviceId":"a","CreateAccount":true,"AndroidDeviceId":"b"})",
         BackendErrorCode::InvalidRequest, "request"},
        {"duplicate key in a nested object", "PurchaseItem",
         R"({"ItemId":"GROMMEK","VirtualCurrency":"GM","Price":300,"Extra":{"k":1,"k":2}})", BackendErrorCode::InvalidRequest,
         "request"},
    };
    // The ticket goes with every case, sign-ins included, so a purchase cannot be refused for want
    // of a session before its size is looked at.
    for (const auto& c : cases) {
        const Response r = service_->Handle(c.operation, c.request, ticket);
        ASSERT_FALSE(r.ok()) << c.what;
        // The code tells the two kinds of limit apart: RequestTooLarge for the whole text,
        // InvalidRequest for a field or a repeated key.
        EXPECT_EQ(r.error().code, c.code) << c.what;
        ASSERT_FALSE(r.error().details.empty()) << c.what;
        EXPECT_EQ(r.error().details.front().first, c.field) << c.what;
        // The answer never echoes the oversized text.
        EXPECT_LT(r.Body().size(), 1024u) << c.what;
    }
    // Nothing was bought by the refused requests.
    EXPECT_EQ(Inventory(ticket)["VirtualCurrency"]["GM"], 500);
}

TEST_P(ServiceTest, ControlCharactersInIdentifiersAreInvalidRequests)
{
    const std::string ticket = SignIn("controls");
    struct Case {
        const char* what;
        const char* operation;
        Json request;
        const char* field;
    };
    // The length is given because a C string would end at the NUL and leave just "dev"; 3 + 1 + 3
    // characters make 7.
    const std::string nul("dev\0ice", 7);
    // The key "k\0" needs its explicit length for the same reason. In "GROM\x1bMEK" the escape
    // ends before the M, which is not a hex digit.
    const Case cases[] = {
        {"NUL in an Android device id", "LoginWithAndroidDeviceID", {{"AndroidDeviceId", nul}, {"CreateAccount", true}},
         "AndroidDeviceId"},
        {"line feed in an iOS device id", "LoginWithIOSDeviceID", {{"DeviceId", "dev\nice"}, {"CreateAccount", true}},
         "DeviceId"},
        {"NUL in an idempotency key", "PurchaseItem",
         {{"ItemId", "GROMMEK"}, {"VirtualCurrency", "GM"}, {"Price", 300}, {"IdempotencyKey", std::string("k\0", 2)}},
         "IdempotencyKey"},
        {"escape in an item id", "PurchaseItem", {{"ItemId", "GROM\x1bMEK"}, {"VirtualCurrency", "GM"}, {"Price", 300}},
         "ItemId"},
        {"NUL in a recovery's device id", "RecoverAccount",
         {{"RecoveryCode", "0000-0000-0000-0000-0000-0000"}, {"AndroidDeviceId", nul}}, "AndroidDeviceId"},
        {"tab in a recovery code", "RecoverAccount",
         {{"RecoveryCode", "0000\t0000"}, {"DeviceId", "other-phone"}}, "RecoveryCode"},
    };
    for (const auto& c : cases) {
        const Reply r = Call(*service_, c.operation, c.request, ticket);
        ASSERT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.code(), "InvalidRequest") << c.what << ": " << r.body.dump();
        // In the reply the details form an object keyed by field name, so the check is for the key
        // and does not depend on order.
        EXPECT_TRUE(r.body["ErrorDetails"].contains(c.field)) << c.what << ": " << r.body.dump();
    }
    // Nothing was bought by the refused requests.
    EXPECT_EQ(Inventory(ticket)["VirtualCurrency"]["GM"], 500);
}

// What a refused purchase must leave untouched, taken before and after it and compared.
struct Wallet {
    Json currencies;
    std::vector<std::string> items;
};

// Gives each test a signed-in buyer with the starting wallet of 1000 CN and 500 GM.
class PurchaseTest : public ServiceTest {
protected:
    Wallet Snapshot()
    {
        auto inventory = Inventory(ticket_);
        return {inventory["VirtualCurrency"], ItemIds(inventory)};
    }
    // The price is what the client claims, so tests can pass a wrong or negative one and see it
    // checked against the catalog. Most purchases name the version "Items", hence the default.
    Reply Buy(const std::string& item, const std::string& currency, long price, const std::string& version = "Items")
    {
        return Call(*service_, "PurchaseItem",
                    {{"ItemId", item}, {"VirtualCurrency", currency}, {"Price", price}, {"CatalogVersion", version}},
                    ticket_);
    }
    void SetUp() override
    {
        // Has to run first, because signing in needs the service that the base class sets up.
        ServiceTest::SetUp();
        ticket_ = SignIn("buyer");
    }
    // Session of the device "buyer"; SetBalance calls name the same device to reach this wallet.
    std::string ticket_;
};

TEST_P(PurchaseTest, BuyingACharacterTakesThePriceAndGrantsTheItem)
{
    auto reply = Buy("GROMMEK", "GM", 300);
    ASSERT_TRUE(reply.ok) << reply.body.dump();
    auto inventory = Inventory(ticket_);
    // 500 - 300 = 200 gems, and the coins are untouched.
    EXPECT_EQ(inventory["VirtualCurrency"].dump(), R"({"CN":1000,"GM":200})");
    ASSERT_EQ(ItemIds(inventory), std::vector<std::string>{"GROMMEK"});
    EXPECT_EQ(inventory["Inventory"][0]["DisplayName"], "Grommek");
    EXPECT_FALSE(inventory["Inventory"][0]["ItemInstanceId"].get<std::string>().empty());
}

TEST_P(PurchaseTest, BuyingABundleGrantsItsCurrenciesToo)
{
    ASSERT_TRUE(Buy("BUNDLE_HERO", "GM", 400).ok);
    // A price of 0 is still a purchase: it goes through the same call and adds an item to the
    // inventory.
    ASSERT_TRUE(Buy("ZEPHONAR", "CN", 0).ok);
    auto inventory = Inventory(ticket_);
    // The bundle costs 400 gems and brings 8000 coins: 500 - 400 = 100 GM and 1000 + 8000 = 9000
    // CN.
    EXPECT_EQ(inventory["VirtualCurrency"].dump(), R"({"CN":9000,"GM":100})");
    EXPECT_EQ(ItemIds(inventory), (std::vector<std::string>{"BUNDLE_HERO", "ZEPHONAR"}));
}

TEST_P(PurchaseTest, RefusedPurchasesChangeNeitherWalletNorInventory)
{
    struct Case {
        const char* item;
        const char* currency;
        long price;
        const char* version;
        const char* code;
    };
    // Each row breaks one rule. BUNDLE_STARTER is offered at exactly 499 RM in the catalog, yet
    // that price cannot be paid from the wallet. VOLTARA has the right price and currency but
    // costs 1500 against a balance of 1000. The last row names a real item under another catalog
    // version, which counts as not found.
    const Case cases[] = {
        {"GROMMEK", "GM", 299, "Items", "WrongPrice"},
        {"GROMMEK", "GM", -300, "Items", "WrongPrice"},
        {"GROMMEK", "CN", 300, "Items", "WrongVirtualCurrency"},
        {"BUNDLE_STARTER", "RM", 499, "Items", "WrongVirtualCurrency"},
        {"MAGMOROTH", "CS", 0, "Items", "WrongVirtualCurrency"},
        {"VOLTARA", "CN", 1500, "Items", "InsufficientFunds"},
        {"NO_SUCH_ITEM", "CN", 10, "Items", "ItemNotFound"},
        {"GROMMEK", "GM", 300, "Items2", "ItemNotFound"},
    };
    // One snapshot serves all rows, since none may change anything. A row that did would make the
    // later ones fail too, so the first failure is the one to look at.
    const Wallet before = Snapshot();
    for (const auto& c : cases) {
        auto reply = Buy(c.item, c.currency, c.price, c.version);
        EXPECT_EQ(reply.code(), c.code) << c.item << " " << c.currency << " " << c.price << " " << c.version;
        EXPECT_FALSE(reply.message().empty());
        const Wallet after = Snapshot();
        EXPECT_EQ(after.currencies, before.currencies) << c.item;
        EXPECT_EQ(after.items, before.items) << c.item;
    }
}

TEST_P(PurchaseTest, TheBalanceCanBeSpentToZeroButNotBelow)
{
    // 500 gems buy five packs at 100.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Buy("COIN_PACK_GEMS", "GM", 100).ok);
    // The fifth pack took the balance from 100 to 0, so a balance equal to the price is enough.
    // The sixth finds nothing left.
    EXPECT_EQ(Buy("COIN_PACK_GEMS", "GM", 100).code(), "InsufficientFunds");
    auto inventory = Inventory(ticket_);
    EXPECT_EQ(inventory["VirtualCurrency"]["GM"], 0);
    // Copies of one pack are listed separately, and the refused sixth attempt added none.
    EXPECT_EQ(ItemIds(inventory).size(), 5u);
}

TEST_P(ServiceTest, ARestartOnTheSameDatabaseKeepsAccountsBalancesAndItems)
{
    auto login = Call(*service_, "LoginWithIOSDeviceID", {{"DeviceId", "ios-phone"}, {"CreateAccount", true}});
    ASSERT_TRUE(login.ok);
    const std::string ticket = login.body["SessionTicket"];
    ASSERT_TRUE(Call(*service_, "PurchaseItem",
                     {{"ItemId", "AURELIX"}, {"VirtualCurrency", "GM"}, {"Price", 450}, {"CatalogVersion", "Items"}},
                     ticket)
                    .ok);
    const auto before = Inventory(ticket);

    // The old service has to be gone before the new one opens the database. Assigning Start()
    // directly would evaluate it first and leave both alive for a while.
    service_.reset();
    service_ = Start();
    ASSERT_NE(service_, nullptr);

    // The old session survives the restart, and so does the account behind the device id.
    EXPECT_EQ(Inventory(ticket), before);
    // With creation off, only a device link that outlived the restart can make this succeed.
    auto again = Call(*service_, "LoginWithIOSDeviceID", {{"DeviceId", "ios-phone"}, {"CreateAccount", false}});
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.body["EntityToken"]["Entity"]["Id"], login.body["EntityToken"]["Entity"]["Id"]);
    // A session opened after the restart has to show the same wallet and items as the one from
    // before it.
    EXPECT_EQ(Inventory(again.body["SessionTicket"]), before);
}

// A plain TEST on an in-memory SQLite database: it runs once rather than per storage engine and
// leaves no file behind.
TEST(Service, UnknownOperationIsAnInvalidRequest)
{
    auto settings = SettingsFor(":memory:");
    std::string error;
    auto service = Service::Create(settings, &error);
    ASSERT_NE(service, nullptr) << error;
    // The ticket is empty, yet the answer is InvalidRequest and not NotAuthenticated, so the name
    // of an operation is judged before any session.
    const Response r = service->Handle("DeleteEverything", "{}", {});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, BackendErrorCode::InvalidRequest);
}

TEST(Service, AnswersEveryOperationOfTheProtocolAndNoOther)
{
    auto settings = SettingsFor(":memory:");
    std::string error;
    auto service = Service::Create(settings, &error);
    ASSERT_NE(service, nullptr) << error;
    // Comparing sets ignores order and fails in both directions: for an operation defined but not
    // answered, and for one answered but not defined.
    std::set<std::string> defined;
    for (const protocol::Operation& operation : protocol::Operations()) defined.emplace(operation.name);
    const auto answered = service->OperationNames();
    EXPECT_EQ(std::set<std::string>(answered.begin(), answered.end()), defined);
}

// Create reports a failed start by returning null and describing the cause in error, and the text
// has to name the file or the fault so that an operator can act on it.
TEST(Service, StartUpFailsClearlyOnMissingKeysOrTitle)
{
    std::string error;
    auto settings = SettingsFor(":memory:");
    settings.googlePlayPublicKeyFile = ContentPath("keys/no-such-key.pem");
    EXPECT_EQ(Service::Create(settings, &error), nullptr);
    EXPECT_NE(error.find("no-such-key.pem"), std::string::npos) << error;

    // The settings are built afresh for each case, so that one fault is present at a time and the
    // earlier one cannot answer for it.
    settings = SettingsFor(":memory:");
    // This file exists and can be read but holds JSON, so it gets past opening and fails on its
    // content.
    settings.appStorePublicKeyFile = ContentPath("title/catalog.json");
    EXPECT_EQ(Service::Create(settings, &error), nullptr);
    EXPECT_NE(error.find("no PEM public key"), std::string::npos) << error;

    settings = SettingsFor(":memory:");
    settings.titleFile = ContentPath("title/missing.json");
    EXPECT_EQ(Service::Create(settings, &error), nullptr);
    EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
}


TEST_P(PurchaseTest, ACharacterIsOwnedOnceAndASecondPurchaseChargesNothing)
{
    ASSERT_TRUE(Buy("GROMMEK", "GM", 300).ok);
    ASSERT_TRUE(Buy("ZEPHONAR", "CN", 0).ok);
    const Wallet owned = Snapshot();
    // After the first purchase 200 gems remain, too few for another 300. The answer is still
    // ItemAlreadyOwned, so ownership is checked before the balance. The free ZEPHONAR shows that
    // ownership counts even where no charge is at stake.
    for (const auto& [item, currency, price, name] :
         {std::tuple{"GROMMEK", "GM", 300, "Grommek"}, std::tuple{"ZEPHONAR", "CN", 0, "Zephonar"}}) {
        auto again = Buy(item, currency, price);
        EXPECT_EQ(again.code(), "ItemAlreadyOwned") << item;
        EXPECT_NE(again.message().find(name), std::string::npos) << again.message();
    }
    const Wallet after = Snapshot();
    EXPECT_EQ(after.currencies, owned.currencies);
    EXPECT_EQ(after.items, (std::vector<std::string>{"GROMMEK", "ZEPHONAR"}));
    // Packs are not characters: they can be bought again.
    ASSERT_TRUE(Buy("COIN_PACK_GEMS", "GM", 100).ok);
    // The 200 gems left after GROMMEK pay for exactly these two packs, so a charge for a refused
    // repeat would make one of them fail.
    ASSERT_TRUE(Buy("COIN_PACK_GEMS", "GM", 100).ok);
}

TEST_P(PurchaseTest, AGrantPastTheWalletCapIsRefusedAndChargesNothing)
{
    // The cap is 2147483647, the largest signed 32-bit value. From 2147482647 the bundle's 8000
    // coins would lead to 2147490647. The 400 gems are affordable, so the cap is the one reason to
    // refuse.
    SetBalance("buyer", "CN", 2147483647 - 1000);
    const Wallet before = Snapshot();
    // The hero bundle grants 8000 coins, which the wallet cannot hold.
    auto reply = Buy("BUNDLE_HERO", "GM", 400);
    EXPECT_EQ(reply.code(), "WalletCapExceeded");
    EXPECT_NE(reply.message().find("coins"), std::string::npos) << reply.message();
    const Wallet after = Snapshot();
    EXPECT_EQ(after.currencies, before.currencies);
    EXPECT_EQ(after.items, before.items);
    // Exactly up to the cap is fine.
    SetBalance("buyer", "CN", 2147483647 - 8000);
    // Needs the full 500 gems, which are there only because the refused attempt charged none.
    ASSERT_TRUE(Buy("BUNDLE_HERO", "GM", 400).ok);
    // 2147475647 + 8000 reaches the cap exactly, so the limit itself is an allowed balance.
    EXPECT_EQ(Snapshot().currencies["CN"], 2147483647);
}

ZEPHON_ON_BOTH_STORAGE_ENGINES(ServiceTest);
// A derived fixture is a suite of its own: it does not take over the tests of ServiceTest, nor its
// instantiation.
ZEPHON_ON_BOTH_STORAGE_ENGINES(PurchaseTest);

} // namespace
} // namespace backend::testing
