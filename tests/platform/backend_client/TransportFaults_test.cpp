// The client under a misbehaving transport: silence, double answers, sign-in answers out of
// order, and "ok" replies that are not the result asked for. Each call completes exactly once.
#include "backend_client/BackendClient.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace backend_client {
namespace {

// Drives a BackendClient through a transport that only stores completions, so each test decides
// when, how often and with what body a call is answered. A client call leaves a record in
// HeldTransport::calls; the test invokes the stored completion, then FrameAfter moves the clock
// and steps the engine, and the test looks at which callbacks ran. The client reads its time from
// the fixture's now, so deadlines of many seconds pass without waiting.
constexpr float kFrame = 1.0f / 60.0f;

// Keeps every call's completion for the test to answer, as often and in whatever order it likes.
class HeldTransport final : public Transport {
public:
    struct Call {
        std::string operation;
        std::string sessionTicket;
        // Stays callable after use, so a test can answer the same call again or copy the
        // completion out.
        Completion completion;
    };
    std::vector<Call> calls;

    // Never answers by itself. The request body is dropped, because the tests look at the ticket a
    // call was sent with and not at its arguments.
    void Send(std::string operation, std::string, std::string sessionTicket, Completion completion) override
    {
        calls.push_back({std::move(operation), std::move(sessionTicket), std::move(completion)});
    }
};

// Both values are pasted into the JSON unescaped, so they must hold no quotes or backslashes.
// LoginReply("NEWER", "E2") gives a reply with the session ticket NEWER and the entity id E2.
std::string LoginReply(const std::string& ticket, const std::string& entity)
{
    return R"({"SessionTicket":")" + ticket + R"(","EntityToken":{"Entity":{"Id":")" + entity + R"(","Type":"title_player_account"}}})";
}

struct TransportFaults : ::testing::Test {
    engine::Engine engine{{}, {}};
    // Borrowed: ownership goes to the client in SetUp, so this is valid only as long as the client
    // keeps its transport.
    HeldTransport* transport = nullptr;
    // Declared after engine and therefore destroyed before it, so the engine whose poster it uses
    // is still there.
    std::unique_ptr<BackendClient> client;
    std::chrono::steady_clock::time_point now{};

    void SetUp() override
    {
        auto t = std::make_unique<HeldTransport>();
        // Taken before the move below, which leaves t empty.
        transport = t.get();
        client = std::make_unique<BackendClient>(std::move(t), engine.mainThreadPoster());
        client->SetTitleId("ZA01S");
        // Captures this, so the client sees the fixture's current now at each reading and not a
        // copy made here.
        client->SetClock([this] { return now; });
        client->SetCallTimeout(std::chrono::seconds(10));
    }
    // One frame after the clock has moved on by the given time.
    void FrameAfter(std::chrono::milliseconds elapsed)
    {
        // The clock moves before the step, so this frame already judges deadlines by the new time.
        now += elapsed;
        engine.Step(kFrame);
    }
};

TEST_F(TransportFaults, ACallNeverAnsweredEndsInATimeoutOnceItsDeadlinePasses)
{
    int successes = 0;
    std::vector<BackendError> errors;
    client->GetUserInventory({}, [&](const GetUserInventoryResult&) { ++successes; }, [&](const BackendError& e) { errors.push_back(e); });
    for (int i = 0; i < 5; ++i) FrameAfter(std::chrono::milliseconds(1999));
    EXPECT_TRUE(errors.empty()); // 9.995 s: not yet
    // Five steps of 1999 ms made 9995 ms; these 5 ms land on exactly 10,000, so reaching the
    // deadline is enough and it need not be exceeded.
    FrameAfter(std::chrono::milliseconds(5));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Error, BackendErrorCode::RequestTimedOut);
    EXPECT_EQ(errors[0].ErrorMessage, "The backend did not answer within 10 seconds");

    // The answer that finally comes is too late, and changes nothing.
    ASSERT_EQ(transport->calls.size(), 1u);
    transport->calls[0].completion({true, R"({"Inventory":[],"VirtualCurrency":{}})"});
    FrameAfter(std::chrono::milliseconds(16));
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(TransportFaults, TheTimeoutIsASettingAndAppliesToCallsSentAfterwards)
{
    engine::HostSettings host;
    EXPECT_EQ(BackendClient::CallTimeoutSetting(host), BackendClient::kDefaultCallTimeout);
    // Text that is no number, a negative, zero, 1e9 and a number with a unit all give the default:
    // nothing is clamped, and the 5 in "5s" is not picked out.
    for (const char* bad : {"soon", "-1", "0", "1e9", "5s"}) {
        host.values[BackendClient::kCallTimeoutSetting] = bad;
        EXPECT_EQ(BackendClient::CallTimeoutSetting(host), BackendClient::kDefaultCallTimeout) << bad;
    }
    host.values[BackendClient::kCallTimeoutSetting] = "2.5";
    client->SetCallTimeout(BackendClient::CallTimeoutSetting(host));
    EXPECT_EQ(client->CallTimeout(), std::chrono::milliseconds(2500));

    std::optional<BackendError> error;
    client->GetCatalogItems({}, {}, [&](const BackendError& e) { error = e; });
    FrameAfter(std::chrono::milliseconds(2499));
    EXPECT_FALSE(error);
    FrameAfter(std::chrono::milliseconds(1));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->ErrorMessage, "The backend did not answer within 2.5 seconds");
}

TEST_F(TransportFaults, ATransportThatAnswersTwiceCompletesTheCallOnce)
{
    int successes = 0, failures = 0;
    client->PurchaseItem({"HERO", "GM", 300, "Items", ""}, [&](const PurchaseItemResult&) { ++successes; }, [&](const BackendError&) { ++failures; });
    ASSERT_EQ(transport->calls.size(), 1u);
    const auto completion = transport->calls[0].completion;
    // A success and a failure arrive before the next frame. The first answer decides, so the
    // failure must not be counted even though neither callback has been checked yet.
    completion({true, R"({"Items":[]})"});
    completion({false, R"({"Error":"InternalError","ErrorMessage":"again"})"});
    FrameAfter(std::chrono::milliseconds(16));
    completion({true, R"({"Items":[]})"}); // and once more, a frame later
    // A failure counted here would mean that the answered call had kept its 10 second deadline
    // running.
    FrameAfter(std::chrono::seconds(30)); // past the deadline too
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
}

TEST_F(TransportFaults, AnOlderSignInAnsweredAfterANewerOneNeverReplacesItsSession)
{
    std::vector<std::string> outcomes;
    auto onSuccess = [&](const LoginResult& r) { outcomes.push_back("ok:" + r.EntityToken.Entity.Id); };
    auto onError = [&](const BackendError& e) { outcomes.push_back("error:" + e.ErrorName()); };
    client->LoginWithAndroidDeviceID({"device-1", true}, onSuccess, onError);
    client->LoginWithAndroidDeviceID({"device-1", true}, onSuccess, onError);
    ASSERT_EQ(transport->calls.size(), 2u);
    // calls[1] is the newer request, and its answer sets up the session NEWER. The older request
    // then also gets a successful reply, yet ends as Superseded and its ticket is not taken over.
    transport->calls[1].completion({true, LoginReply("NEWER", "E2")});
    FrameAfter(std::chrono::milliseconds(16));
    transport->calls[0].completion({true, LoginReply("OLDER", "E1")});
    FrameAfter(std::chrono::milliseconds(16));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"ok:E2", "error:Superseded"}));

    client->GetUserInventory({}, {}, {});
    ASSERT_EQ(transport->calls.size(), 3u);
    // The outcomes only show what the callbacks were told; the ticket sent with the next call
    // shows which session the client really kept.
    EXPECT_EQ(transport->calls[2].sessionTicket, "NEWER");

    // The newest request wins even when the older one is answered first.
    outcomes.clear();
    client->LoginWithIOSDeviceID({"device-1", true}, onSuccess, onError);
    client->LoginWithIOSDeviceID({"device-1", true}, onSuccess, onError);
    // Index 2 was the inventory call, so calls[3] is the older sign-in of this pair and calls[4]
    // the newer.
    transport->calls[3].completion({true, LoginReply("THIRD", "E3")});
    FrameAfter(std::chrono::milliseconds(16));
    transport->calls[4].completion({false, R"({"Error":"ServiceUnavailable","ErrorMessage":"busy"})"});
    FrameAfter(std::chrono::milliseconds(16));
    // The older success is refused although it came first, and the newer request then fails, so
    // neither yields a session. The ticket below therefore stays NEWER instead of becoming THIRD
    // or empty.
    EXPECT_EQ(outcomes, (std::vector<std::string>{"error:Superseded", "error:ServiceUnavailable"}));
    client->GetUserInventory({}, {}, {});
    EXPECT_EQ(transport->calls.back().sessionTicket, "NEWER");
}

TEST_F(TransportFaults, AnOkReplyThatIsNotTheResultAskedForIsAnError)
{
    const char* errorDocument = R"({"Error":"InvalidReceipt","ErrorMessage":"refused"})";
    // Each body is sent with the ok flag set: an error document, an object without Items, Items of
    // the wrong type, a non-object and text that is not JSON. The first one's own code,
    // InvalidReceipt, is not passed on either.
    for (const char* body : {errorDocument, "{}", R"({"Items":"all"})", "[]", "nonsense"}) {
        SCOPED_TRACE(body);
        std::vector<std::string> outcomes;
        auto onError = [&](const BackendError& e) { outcomes.push_back(e.ErrorName()); };
        client->PurchaseItem({"HERO", "GM", 300, "Items", ""}, [&](const PurchaseItemResult&) { outcomes.push_back("granted"); }, onError);
        client->ValidateGooglePlayPurchase({"USD", 199u, "{}", "c2ln"},
                                           [&](const ValidateGooglePlayPurchaseResult&) { outcomes.push_back("granted"); }, onError);
        client->ValidateIOSReceipt({"e30=", "USD", 199}, [&](const ValidateIOSReceiptResult&) { outcomes.push_back("granted"); }, onError);
        for (auto& call : transport->calls) call.completion({true, body});
        // Emptied so that the next body answers only its own three calls, and calls[0] further
        // down is the first call sent after the loop.
        transport->calls.clear();
        FrameAfter(std::chrono::milliseconds(16));
        EXPECT_EQ(outcomes, (std::vector<std::string>(3, "InternalError")));
    }
    std::optional<BackendError> error;
    client->ValidateIOSReceipt({"e30=", "USD", 199}, [](const ValidateIOSReceiptResult&) { ADD_FAILURE() << "granted"; },
                               [&](const BackendError& e) { error = e; });
    // Items is well formed here and only AlreadyGranted has the wrong type, text instead of a
    // boolean. One bad field is enough to refuse the whole reply.
    transport->calls[0].completion({true, R"({"Items":[],"AlreadyGranted":"yes"})"});
    transport->calls.clear();
    FrameAfter(std::chrono::milliseconds(16));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Error, BackendErrorCode::InternalError);

    std::optional<ValidateGooglePlayPurchaseResult> granted;
    client->ValidateGooglePlayPurchase({"USD", 199u, "{}", "c2ln"}, [&](const ValidateGooglePlayPurchaseResult& r) { granted = r; }, {});
    // The counterpart to the refusals: with both fields well typed the reply is accepted, and
    // their values reach the result.
    transport->calls[0].completion({true, R"({"Items":[{"ItemId":"GEM_PACK_S","ItemInstanceId":"7"}],"AlreadyGranted":true})"});
    FrameAfter(std::chrono::milliseconds(16));
    ASSERT_TRUE(granted);
    ASSERT_EQ(granted->Items.size(), 1u);
    EXPECT_EQ(granted->Items[0].ItemId, "GEM_PACK_S");
    EXPECT_TRUE(granted->AlreadyGranted);
}

} // namespace
} // namespace backend_client
