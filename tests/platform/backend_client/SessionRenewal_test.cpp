// A call refused for an expired session ticket: the client signs in again with the last
// sign-in's device id, once, and repeats the call, so the game hears only the repeated answer.
#include "backend_client/BackendClient.h"

#include <deque>
#include <map>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace backend_client {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The client goes by the Error name in this body; the tests script it with ok = false, as a
// refusal.
constexpr const char* kExpired = R"({"Error":"SessionExpired","ErrorMessage":"The session has expired; sign in again"})";

// The entity id is the account signed in to. The default E1 matches the fixture's sign-in, so a
// renewal answered with another id, such as E2, counts as a different account.
std::string LoginReply(const std::string& ticket, const std::string& entity = "E1")
{
    return R"({"SessionTicket":")" + ticket + R"(","NewlyCreated":false,"EntityToken":{"Entity":{"Id":")" + entity
        + R"(","Type":"title_player_account"}}})";
}

// Answers each operation from its own queue of replies, in order; held replies wait for Release.
class ScriptedTransport final : public Transport {
public:
    struct Sent {
        std::string operation;
        std::string requestJson;
        std::string sessionTicket;
    };
    std::map<std::string, std::deque<TransportReply>> replies;
    std::vector<Sent> sent;
    // While set, Send keeps each completion with its reply instead of calling it, so a test can
    // choose when answers land.
    bool hold = false;
    std::vector<std::pair<Completion, TransportReply>> held;

    void Send(std::string operation, std::string requestJson, std::string sessionTicket, Completion completion) override
    {
        // Recorded before the answer is given, so the list keeps the order of the client's calls
        // even when a completion leads to another Send.
        sent.push_back({operation, requestJson, sessionTicket});
        auto& queue = replies[operation];
        // An operation with no reply left is still answered, so an unexpected call shows up as an
        // error and not as silence.
        TransportReply reply{false, R"({"Error":"InternalError","ErrorMessage":"no reply scripted"})"};
        if (!queue.empty()) {
            reply = queue.front();
            // Taken off the queue before the completion runs, so a repeat sent from inside it gets
            // the next reply and not the same one.
            queue.pop_front();
        }
        if (hold) held.emplace_back(std::move(completion), std::move(reply));
        else completion(std::move(reply));
    }
    void Release()
    {
        // The completions run from a local copy of the list: a call they make while hold is set is
        // added to held, which would otherwise grow under the loop. Such calls wait for the next
        // Release.
        auto calls = std::move(held);
        held.clear();
        for (auto& [completion, reply] : calls) completion(reply);
    }
    std::vector<std::string> operations() const
    {
        std::vector<std::string> out;
        for (const auto& s : sent) out.push_back(s.operation);
        return out;
    }
};

struct RenewalTest : ::testing::Test {
    engine::Engine engine{{}, {}};
    ScriptedTransport* transport = nullptr;
    std::unique_ptr<BackendClient> client;

    void SetUp() override
    {
        auto t = std::make_unique<ScriptedTransport>();
        transport = t.get();
        client = std::make_unique<BackendClient>(std::move(t), engine.mainThreadPoster());
        client->SetTitleId("ZA01S");
        // Queued before the sign-in, because without hold the transport answers from inside Send.
        transport->replies["LoginWithAndroidDeviceID"].push_back({true, LoginReply("TICKET-1")});
        client->LoginWithAndroidDeviceID({"device-1", true}, {}, {});
        Settle();
        ASSERT_TRUE(client->IsSignedIn());
        // Drops the fixture's own sign-in, so that sent[0] is the first call of the test itself.
        transport->sent.clear();
    }
    void Settle()
    {
        // A renewed call has three answers to deliver in turn: the refusal, the sign-in and the
        // repeat. At a frame for each that takes three, and five leaves some room.
        for (int i = 0; i < 5; ++i) engine.Step(kFrame);
    }
    // Replies queue up per operation, so two scripts for one operation are its first and second
    // answer, whatever is scripted in between.
    void Script(const std::string& operation, bool ok, std::string body)
    {
        transport->replies[operation].push_back({ok, std::move(body)});
    }
};

TEST_F(RenewalTest, AnExpiredTicketIsRenewedWithTheDeviceIdAndTheCallRepeated)
{
    Script("PurchaseItem", false, kExpired);
    Script("LoginWithAndroidDeviceID", true, LoginReply("TICKET-2"));
    Script("PurchaseItem", true, R"({"Items":[]})");
    // A count and not a flag, so that a success reported twice is caught as well.
    int succeeded = 0;
    client->PurchaseItem({"GROMMEK", "GM", 300, "Items", ""}, [&](const PurchaseItemResult&) { ++succeeded; },
                         [](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
    Settle();
    EXPECT_EQ(succeeded, 1);
    // Fatal, as the checks below index the three recorded calls.
    ASSERT_EQ(transport->operations(),
              (std::vector<std::string>{"PurchaseItem", "LoginWithAndroidDeviceID", "PurchaseItem"}));
    // The renewal never creates an account: a device that lost its link must not land on a new one.
    EXPECT_EQ(transport->sent[1].requestJson, R"({"AndroidDeviceId":"device-1","CreateAccount":false})");
    EXPECT_EQ(transport->sent[0].sessionTicket, "TICKET-1");
    EXPECT_EQ(transport->sent[2].sessionTicket, "TICKET-2");
    // The repeat is the same request byte for byte; only the ticket it travels with has changed.
    EXPECT_EQ(transport->sent[2].requestJson, transport->sent[0].requestJson);
}

TEST_F(RenewalTest, TheCallIsRepeatedOnlyOnce)
{
    Script("GetUserInventory", false, kExpired);
    Script("LoginWithAndroidDeviceID", true, LoginReply("TICKET-2"));
    // The new ticket is refused too. A client that renewed on every expiry would go round without
    // end, so this second refusal must reach the game.
    Script("GetUserInventory", false, kExpired);
    std::optional<BackendError> error;
    client->GetUserInventory({}, [](const GetUserInventoryResult&) { ADD_FAILURE() << "succeeded"; },
                             [&](const BackendError& e) { error = e; });
    Settle();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Error, BackendErrorCode::SessionExpired);
    EXPECT_EQ(transport->operations(),
              (std::vector<std::string>{"GetUserInventory", "LoginWithAndroidDeviceID", "GetUserInventory"}));
}

TEST_F(RenewalTest, AFailedRenewalReportsTheExpiryAndRepeatsNothing)
{
    struct Case {
        const char* name;
        TransportReply login;
    };
    // The cases share one client. Each expects a sign-in to be tried again, so a failed renewal
    // must not make the client forget the device id.
    const Case cases[] = {
        {"device no longer linked", {false, R"({"Error":"AccountNotFound","ErrorMessage":"No account"})"}},
        // The device now leads to another account: the game would be talking to someone else.
        {"another account", {true, LoginReply("TICKET-X", "E2")}},
        {"unreadable", {true, "not json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transport->sent.clear();
        Script("GetCatalogItems", false, kExpired);
        transport->replies["LoginWithAndroidDeviceID"].push_back(c.login);
        std::optional<BackendError> error;
        client->GetCatalogItems({}, {}, [&](const BackendError& e) { error = e; });
        Settle();
        ASSERT_TRUE(error);
        // The game hears the expiry that started it all, not the reason the renewal failed: the
        // first case must not surface as AccountNotFound.
        EXPECT_EQ(error->Error, BackendErrorCode::SessionExpired);
        EXPECT_EQ(transport->operations(), (std::vector<std::string>{"GetCatalogItems", "LoginWithAndroidDeviceID"}));
    }
}

TEST_F(RenewalTest, CallsExpiredAtOnceShareOneRenewal)
{
    // Keeps the three refusals back until all three calls are out, so that they expire together.
    transport->hold = true;
    for (int i = 0; i < 3; ++i) Script("GetUserInventory", false, kExpired);
    Script("LoginWithAndroidDeviceID", true, LoginReply("TICKET-2"));
    for (int i = 0; i < 3; ++i) Script("GetUserInventory", true, R"({"Inventory":[],"VirtualCurrency":{}})");
    int answered = 0;
    for (int i = 0; i < 3; ++i)
        client->GetUserInventory({}, [&](const GetUserInventoryResult&) { ++answered; },
                                 [](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
    // Round one delivers the three refusals and sends one sign-in, round two delivers its answer
    // and sends the three repeats, round three answers those. The fourth is spare.
    for (int round = 0; round < 4; ++round) {
        transport->Release();
        Settle();
    }
    EXPECT_EQ(answered, 3);
    // Three refused, one renewal, three repeated with the new ticket.
    ASSERT_EQ(transport->sent.size(), 7u);
    // Indexes 0 to 2 are the refused calls, so the single renewal is at 3 and the repeats are at 4
    // to 6.
    EXPECT_EQ(transport->sent[3].operation, "LoginWithAndroidDeviceID");
    for (std::size_t i = 4; i < 7; ++i) {
        EXPECT_EQ(transport->sent[i].operation, "GetUserInventory");
        EXPECT_EQ(transport->sent[i].sessionTicket, "TICKET-2");
    }
}

TEST_F(RenewalTest, OtherRefusalsReachTheGameUnchanged)
{
    Script("PurchaseItem", false, R"({"Error":"NotAuthenticated","ErrorMessage":"The session ticket is not valid"})");
    std::optional<BackendError> error;
    client->PurchaseItem({}, {}, [&](const BackendError& e) { error = e; });
    Settle();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Error, BackendErrorCode::NotAuthenticated);
    // No sign-in follows: of the refusals scripted here, only SessionExpired starts a renewal.
    EXPECT_EQ(transport->operations(), (std::vector<std::string>{"PurchaseItem"}));
}

TEST_F(RenewalTest, ARenewalLandingAfterTheClientIsGoneIsHarmless)
{
    transport->hold = true;
    Script("GetUserInventory", false, kExpired);
    bool called = false;
    client->GetUserInventory({}, [&](const GetUserInventoryResult&) { called = true; },
                             [&](const BackendError&) { called = true; });
    transport->Release();
    engine.Step(kFrame); // the expiry arrives and the renewal is sent, then held
    ASSERT_EQ(transport->held.size(), 1u);
    // The held call must be taken out first, because the transport is destroyed together with the
    // client that owns it. From the reset on, the transport pointer must not be used.
    auto pending = std::move(transport->held);
    transport->held.clear();
    client.reset();
    // Answers the renewal's sign-in after its client is gone, so the completion must not touch the
    // client.
    for (auto& [completion, reply] : pending) completion(TransportReply{true, LoginReply("TICKET-2")});
    Settle();
    EXPECT_TRUE(called); // told of the expiry: nothing is left to repeat it with
}

TEST_F(RenewalTest, ARecoveredAccountsSessionIsRenewedWithThisDevicesSignIn)
{
    Script("RecoverAccount", true, LoginReply("TICKET-R", "E9"));
    std::string entity;
    client->RecoverAccount({"ABCD-EFGH", "device-1", "", false}, [&](const LoginResult& r) { entity = r.EntityToken.Entity.Id; },
                           {});
    Settle();
    EXPECT_EQ(entity, "E9");
    ASSERT_EQ(transport->sent.size(), 1u);
    EXPECT_EQ(transport->sent[0].requestJson, R"({"RecoveryCode":"ABCD-EFGH","AndroidDeviceId":"device-1","KeepOtherDevices":false})");
    // The recovery itself still travels with the old session's ticket; its reply brings the new
    // one.
    EXPECT_EQ(transport->sent[0].sessionTicket, "TICKET-1");

    Script("GetUserInventory", false, kExpired);
    // The renewal signs in to E9, the recovered account. Had the client still expected E1, it
    // would have dropped this as another account's session.
    Script("LoginWithAndroidDeviceID", true, LoginReply("TICKET-R2", "E9"));
    Script("GetUserInventory", true, R"({"Inventory":[],"VirtualCurrency":{}})");
    bool answered = false;
    client->GetUserInventory({}, [&](const GetUserInventoryResult&) { answered = true; }, {});
    Settle();
    EXPECT_TRUE(answered);
    // The calls are now 0 the recovery, 1 the refused inventory, 2 the sign-in and 3 the repeat,
    // so both inventory calls show which ticket was current.
    EXPECT_EQ(transport->sent[1].sessionTicket, "TICKET-R");
    EXPECT_EQ(transport->sent[3].sessionTicket, "TICKET-R2");
}

TEST_F(RenewalTest, ARecoveryRefusedForAnExpiredTicketIsRepeatedAndStillTakesEffect)
{
    Script("RecoverAccount", false, kExpired);
    // This renewal brings back the old account E1 with TICKET-2; only the repeated recovery after
    // it moves the client to E9.
    Script("LoginWithAndroidDeviceID", true, LoginReply("TICKET-2"));
    Script("RecoverAccount", true, LoginReply("TICKET-R", "E9"));
    std::string entity;
    client->RecoverAccount({"ABCD", "device-1", "", true}, [&](const LoginResult& r) { entity = r.EntityToken.Entity.Id; },
                           [](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
    Settle();
    EXPECT_EQ(entity, "E9");
    Script("GetUserInventory", true, R"({"Inventory":[],"VirtualCurrency":{}})");
    client->GetUserInventory({}, {}, {});
    Settle();
    // The renewal and the recovery each brought a ticket, and the recovery's, which came last,
    // must be the one in use: TICKET-R and not TICKET-2.
    EXPECT_EQ(transport->sent.back().sessionTicket, "TICKET-R");
}

TEST_F(RenewalTest, ADeletedAccountsSessionEndsAndIsNeverRenewed)
{
    Script("DeleteAccount", true, "{}");
    bool deleted = false;
    client->DeleteAccount({}, [&](const DeleteAccountResult&) { deleted = true; }, {});
    Settle();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(client->IsSignedIn());

    // The reply that would normally start a renewal. After the deletion it must go straight to the
    // game, since a sign-in with the old device id has no account to return to.
    Script("GetUserInventory", false, kExpired);
    std::optional<BackendError> error;
    client->GetUserInventory({}, {}, [&](const BackendError& e) { error = e; });
    Settle();
    ASSERT_TRUE(error);
    EXPECT_EQ(transport->operations(), (std::vector<std::string>{"DeleteAccount", "GetUserInventory"}));
    EXPECT_EQ(transport->sent[1].sessionTicket, "");
}

} // namespace
} // namespace backend_client
