// The client's promises to the game: callbacks on the main thread in a later frame, the
// session carried on every call, errors with code name, message and report.
#include "backend_client/BackendClient.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "backend_client/InstalledClient.h"
#include "engine/core/Engine.h"

namespace backend_client {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Answers every call with a canned reply, inside Send or from a thread of its own.
class CannedTransport final : public Transport {
public:
    // One recorded call: the three strings handed to Send, so a test can check both what went out
    // and which session it went out under.
    struct Sent {
        std::string operation;
        std::string requestJson;
        std::string sessionTicket;
    };
    // Read at the moment of Send, so a test sets it before making the call. It stays until
    // replaced, and several calls in a row get the same answer.
    TransportReply reply;
    bool fromOtherThread = false;
    std::vector<Sent> sent;

    void Send(std::string operation, std::string requestJson, std::string sessionTicket, Completion completion) override
    {
        // Recorded before the completion runs, so the call is already listed by the time its
        // answer is handled.
        sent.push_back({operation, requestJson, sessionTicket});
        // The join holds Send until the other thread has run the completion. The answer is
        // therefore in before the call returns in both modes, and only the thread it comes from
        // differs.
        if (fromOtherThread) std::thread([completion, r = reply] { completion(r); }).join();
        else completion(reply);
    }
};

// A signed-out client on a canned transport. Members are destroyed in reverse order, so the client
// goes before the engine whose poster it was given.
struct ClientTest : ::testing::Test {
    engine::Engine engine{{}, {}};
    // Borrowed: the client owns the transport, so this pointer is good only as long as the client
    // lives.
    CannedTransport* transport = nullptr;
    std::unique_ptr<BackendClient> client;

    void SetUp() override
    {
        auto t = std::make_unique<CannedTransport>();
        // Taken before the move, which leaves t empty.
        transport = t.get();
        client = std::make_unique<BackendClient>(std::move(t), engine.mainThreadPoster());
        // Without a title id calls fail before they reach the transport, so the other tests need
        // one set here.
        client->SetTitleId("ZA01S");
    }
    void Answer(bool ok, std::string body) { transport->reply = TransportReply{ok, std::move(body)}; }
};

// A sign-in answer whose ticket, TICKET-1, is the one later calls are expected to carry.
constexpr const char* kLoginReply =
    R"({"SessionTicket":"TICKET-1","NewlyCreated":true,"EntityToken":{"Entity":{"Id":"E1","Type":"title_player_account"}}})";

TEST_F(ClientTest, ResultsArriveOnTheMainThreadDuringALaterFrame)
{
    for (bool otherThread : {false, true}) {
        transport->fromOtherThread = otherThread;
        Answer(true, kLoginReply);
        bool called = false;
        std::thread::id calledOn;
        // No frame has this number, so a callback that never ran cannot pass the frame check.
        long frame = -1;
        client->LoginWithAndroidDeviceID({"device-1", true},
                                         [&](const LoginResult& r) {
                                             called = true;
                                             calledOn = std::this_thread::get_id();
                                             frame = engine.frameCount();
                                             EXPECT_EQ(r.EntityToken.Entity.Id, "E1");
                                             EXPECT_EQ(r.EntityToken.Entity.Type, "title_player_account");
                                         },
                                         [](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
        // Even a transport that answers at once does not call back inside the call.
        EXPECT_FALSE(called);
        // No frame has run since the call, so this is still the frame it was made in. The callback
        // must see exactly one more, neither the same frame nor a later one.
        const long sentIn = engine.frameCount();
        engine.Step(kFrame);
        EXPECT_TRUE(called);
        EXPECT_EQ(calledOn, std::this_thread::get_id());
        EXPECT_EQ(frame, sentIn + 1);
    }
}

TEST_F(ClientTest, RequestsCarryTheServiceFieldNamesAndTheSession)
{
    EXPECT_FALSE(client->IsSignedIn());
    Answer(true, kLoginReply);
    // Empty callbacks are allowed; this test looks only at the session and at what was sent.
    client->LoginWithIOSDeviceID({"ios-device", true}, {}, {});
    engine.Step(kFrame);
    EXPECT_TRUE(client->IsSignedIn());

    // The outcome of the next three calls does not matter here, as they have no callbacks and only
    // their requests are compared.
    Answer(true, "{}");
    client->PurchaseItem({"GROMMEK", "GM", 300, "Items", "attempt-1"}, {}, {});
    client->ValidateGooglePlayPurchase({"USD", 199u, "{\"orderId\":\"x\"}", "c2ln"}, {}, {});
    client->ValidateIOSReceipt({"cmVjZWlwdA==", "USD", 499}, {}, {});
    engine.Step(kFrame);

    ASSERT_EQ(transport->sent.size(), 4u);
    EXPECT_EQ(transport->sent[0].operation, "LoginWithIOSDeviceID");
    // Whole strings are compared, so the order of the fields is pinned along with their names, and
    // numbers must go out unquoted.
    EXPECT_EQ(transport->sent[0].requestJson, R"({"DeviceId":"ios-device","CreateAccount":true})");
    // The sign-in itself goes out with an empty ticket, since there is no session yet.
    EXPECT_EQ(transport->sent[0].sessionTicket, "");
    EXPECT_EQ(transport->sent[1].operation, "PurchaseItem");
    EXPECT_EQ(transport->sent[1].requestJson,
              R"({"ItemId":"GROMMEK","VirtualCurrency":"GM","Price":300,"CatalogVersion":"Items","IdempotencyKey":"attempt-1"})");
    // The Google receipt travels as a JSON string with its quotes escaped, not as a nested object,
    // so its text stays exactly as it was given.
    EXPECT_EQ(transport->sent[2].requestJson,
              R"({"CurrencyCode":"USD","PurchasePrice":199,"ReceiptJson":"{\"orderId\":\"x\"}","Signature":"c2ln"})");
    EXPECT_EQ(transport->sent[3].requestJson, R"({"ReceiptData":"cmVjZWlwdA==","CurrencyCode":"USD","PurchasePrice":499})");
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(transport->sent[i].sessionTicket, "TICKET-1");
}

TEST_F(ClientTest, GivesEveryPurchaseAttemptAKeyOfItsOwn)
{
    Answer(true, kLoginReply);
    client->LoginWithAndroidDeviceID({"android-device", true}, {}, {});
    engine.Step(kFrame);
    Answer(true, "{}");
    // An empty key asks the client to make one, while a key the caller gives, such as attempt-1 in
    // the test above, is sent unchanged. Two otherwise equal purchases must still differ in their
    // keys.
    client->PurchaseItem({"GROMMEK", "GM", 300, "Items", ""}, {}, {});
    client->PurchaseItem({"GROMMEK", "GM", 300, "Items", ""}, {}, {});
    engine.Step(kFrame);

    ASSERT_EQ(transport->sent.size(), 3u);
    std::string keys[2];
    for (int i = 0; i < 2; ++i) {
        // Request 0 is the sign-in, so the purchases are at 1 and 2.
        const auto json = nlohmann::json::parse(transport->sent[i + 1].requestJson);
        // A missing field reads as an empty string and then fails the length check below.
        keys[i] = json.value("IdempotencyKey", std::string());
        EXPECT_EQ(keys[i].size(), 32u) << transport->sent[i + 1].requestJson;
    }
    EXPECT_NE(keys[0], keys[1]);
}

TEST_F(ClientTest, ErrorsCarryCodeNameMessageAndReport)
{
    Answer(false, R"({"Error":"InvalidRequest","ErrorMessage":"The request is not valid",)"
                  R"("ErrorDetails":{"ItemId":["is required"],"Price":["must be a whole number","too big"]}})");
    BackendError error;
    bool failed = false;
    client->PurchaseItem({}, [](const PurchaseItemResult&) { ADD_FAILURE() << "succeeded"; },
                         [&](const BackendError& e) {
                             failed = true;
                             error = e;
                         });
    // Failures wait for the next frame just as results do.
    EXPECT_FALSE(failed);
    engine.Step(kFrame);
    ASSERT_TRUE(failed);
    EXPECT_EQ(error.Error, BackendErrorCode::InvalidRequest);
    EXPECT_EQ(error.ErrorName(), "InvalidRequest");
    EXPECT_EQ(error.ErrorMessage, "The request is not valid");
    // The report starts with the message, then gives one line per field, with several complaints
    // about the same field joined by a semicolon.
    EXPECT_EQ(error.GenerateErrorReport(),
              "The request is not valid\nItemId: is required\nPrice: must be a whole number; too big");
}

TEST_F(ClientTest, UnreadableAnswersBecomeInternalErrors)
{
    // Four ways to be unreadable: no JSON at all, a string in place of the list, a string in place
    // of an amount, and 4294967296, which is 2^32 and would become 0 if cut to 32 bits. Each must
    // fail, not yield a partial inventory.
    const char* bodies[] = {"not json", R"({"Inventory":"nope"})", R"({"Inventory":[],"VirtualCurrency":{"CN":"x"}})",
                            R"({"Inventory":[],"VirtualCurrency":{"CN":4294967296}})"};
    for (const char* body : bodies) {
        Answer(true, body);
        std::optional<BackendError> error;
        client->GetUserInventory({}, [](const GetUserInventoryResult&) { ADD_FAILURE() << "succeeded"; },
                                 [&](const BackendError& e) { error = e; });
        engine.Step(kFrame);
        ASSERT_TRUE(error) << body;
        EXPECT_EQ(error->ErrorName(), "InternalError") << body;
        EXPECT_FALSE(error->ErrorMessage.empty());
    }
    // A refusal whose body cannot be read ends up under the same code as a success that cannot be
    // read.
    Answer(false, "garbage");
    std::optional<BackendError> error;
    client->GetCatalogItems({}, {}, [&](const BackendError& e) { error = e; });
    engine.Step(kFrame);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->ErrorName(), "InternalError");
}

TEST_F(ClientTest, WithoutATitleIdEveryCallFailsWithoutBeingSent)
{
    client->SetTitleId("");
    EXPECT_EQ(client->TitleId(), "");
    std::optional<BackendError> error;
    client->LoginWithAndroidDeviceID({"device-1", true}, [](const LoginResult&) { ADD_FAILURE(); },
                                     [&](const BackendError& e) { error = e; });
    // Even an error raised without the transport is held back until the next frame.
    EXPECT_FALSE(error);
    engine.Step(kFrame);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->ErrorName(), "TitleIdNotSet");
    EXPECT_NE(error->GenerateErrorReport().find("title id"), std::string::npos);
    EXPECT_TRUE(transport->sent.empty());
}

TEST_F(ClientTest, CatalogMapsKeepTheOrderTheBackendSent)
{
    Answer(true, R"({"Catalog":[{"ItemId":"B","DisplayName":"Bundle","Tags":["BUNDLE"],)"
                 R"("VirtualCurrencyPrices":{"RM":499,"GM":10},"Bundle":{"BundledVirtualCurrencies":{"GM":200,"CN":5000}}},)"
                 R"({"ItemId":"C","VirtualCurrencyPrices":{"CS":0}}]})");
    GetCatalogItemsResult result;
    client->GetCatalogItems({}, [&](const GetCatalogItemsResult& r) { result = r; }, {});
    engine.Step(kFrame);
    ASSERT_EQ(result.Catalog.size(), 2u);
    const auto& bundle = result.Catalog[0];
    // RM was sent before GM. A map sorted by key would put GM first, and likewise CN before GM in
    // the bundle below.
    EXPECT_EQ(bundle.VirtualCurrencyPrices.begin()->first, "RM");
    ASSERT_TRUE(bundle.Bundle && bundle.Bundle->BundledVirtualCurrencies);
    std::vector<std::string> order;
    for (const auto& [code, amount] : *bundle.Bundle->BundledVirtualCurrencies) order.push_back(code);
    EXPECT_EQ(order, (std::vector<std::string>{"GM", "CN"}));
    // The second item has no Bundle and no Tags. Absent fields leave an empty optional and an
    // empty list and do not fail the whole catalog.
    EXPECT_FALSE(result.Catalog[1].Bundle);
    EXPECT_TRUE(result.Catalog[1].Tags.empty());
}

TEST(InstalledClient, TheStandInRefusesUntilAClientIsInstalled)
{
    engine::Engine engine({}, {});
    Client(engine).SetTitleId("ZA01");
    std::optional<BackendError> error;
    Client(engine).GetUserInventory({}, {}, [&](const BackendError& e) { error = e; });
    engine.Step(kFrame);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->ErrorName(), "ServiceUnavailable");

    auto mine = std::make_unique<BackendClient>(std::make_unique<CannedTransport>(), engine.mainThreadPoster());
    BackendClient* raw = mine.get();
    EXPECT_EQ(engine.services().Install(std::move(mine)), nullptr);
    EXPECT_EQ(&Client(engine), raw);
    // Take gives up ownership to a temporary, so after this line raw serves only as an address to
    // compare.
    EXPECT_EQ(engine.services().Take<BackendClient>().get(), raw);
    EXPECT_NE(&Client(engine), raw);
}

TEST(InstalledClient, TwoEnginesEachReachTheirOwnClientAndStandIn)
{
    engine::Engine first({}, {});
    engine::Engine second({}, {});
    auto transport = std::make_unique<CannedTransport>();
    transport->reply = {true, R"({"Inventory":[],"VirtualCurrency":{"GM":7}})"};
    auto mine = std::make_unique<BackendClient>(std::move(transport), first.mainThreadPoster());
    BackendClient* raw = mine.get();
    first.services().Install(std::move(mine));
    ASSERT_EQ(&Client(first), raw);
    ASSERT_NE(&Client(second), raw);
    Client(first).SetTitleId("ZA01");
    Client(second).SetTitleId("ZA01");

    // The second engine is the current one, yet each answer comes in its own engine's frame.
    std::optional<GetUserInventoryResult> firstResult;
    std::optional<BackendError> secondError;
    Client(first).GetUserInventory({}, [&](const GetUserInventoryResult& r) { firstResult = r; }, {});
    Client(second).GetUserInventory({}, {}, [&](const BackendError& e) { secondError = e; });
    // Stepping the second engine delivers only its own refusal. The first engine's answer is
    // already in, yet waits for the first engine's step.
    second.Step(kFrame);
    EXPECT_FALSE(firstResult);
    ASSERT_TRUE(secondError);
    EXPECT_EQ(secondError->ErrorName(), "ServiceUnavailable");
    first.Step(kFrame);
    ASSERT_TRUE(firstResult);
    EXPECT_EQ(firstResult->VirtualCurrency.at("GM"), 7);
}

// Keeps each call's completion for the test to answer from a thread of its own.
class HeldTransport final : public Transport {
public:
    // The completions go into the test's own vector, so they outlive this transport, which is
    // destroyed along with its client and engine.
    explicit HeldTransport(std::vector<Completion>& held) : held_(held) {}
    void Send(std::string, std::string, std::string, Completion completion) override { held_.push_back(std::move(completion)); }

private:
    std::vector<Completion>& held_;
};

TEST(InstalledClient, AnEngineDestroyedWithCallsInFlightHearsNoneOfTheirAnswers)
{
    std::vector<Transport::Completion> held;
    int delivered = 0;
    auto answer = [&](std::size_t call) {
        // Joined at once, so the answer has been fully handed over before the test goes on.
        std::thread([&, call] { held[call](TransportReply{true, R"({"Inventory":[],"VirtualCurrency":{}})"}); }).join();
    };
    {
        // The engine owns the client through its services, so the end of this block destroys both
        // while the completions are still held outside.
        engine::Engine engine({}, {});
        engine.services().Install(std::make_unique<BackendClient>(std::make_unique<HeldTransport>(held), engine.mainThreadPoster()));
        Client(engine).SetTitleId("ZA01");
        for (int i = 0; i < 2; ++i) Client(engine).GetUserInventory({}, [&](const GetUserInventoryResult&) { ++delivered; }, {});
        ASSERT_EQ(held.size(), 2u);
        answer(0); // answered, but its frame never comes
    }
    answer(1); // answered after the engine and its client are gone
    // A fresh engine runs a frame to show that neither answer strays into it.
    engine::Engine next({}, {});
    next.Step(kFrame);
    EXPECT_EQ(delivered, 0);
}

TEST_F(ClientTest, ACallFromAThreadOtherThanTheGamesStopsADebugBuild)
{
#ifdef NDEBUG
    // Skipping also leaves the test here, so the death check below never runs where the thread
    // check is compiled out.
    GTEST_SKIP() << "release builds check no thread";
#endif
    // This style runs the test binary afresh for the child process instead of carrying on from a
    // fork, which suits a test that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([this] { client->GetCatalogItems({}, {}, {}); }).join(),
                 "BackendClient::Send called from a thread that does not own it");
    // The stopped call ran in the child process, so this process has sent nothing yet. The same
    // call from the owning thread goes through, and the count is 1.
    client->GetCatalogItems({}, {}, {});
    EXPECT_EQ(transport->sent.size(), 1u);
}

} // namespace
} // namespace backend_client
