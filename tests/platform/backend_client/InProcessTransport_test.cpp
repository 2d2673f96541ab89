// The embedded set-up end to end: a client on the in-process transport to a real service,
// driven by a real engine's frames.
#include "backend_client/InProcessTransport.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "backend/Service.h"
#include "backend_client/BackendClient.h"
#include "backend_client/EmbeddedClientFactory.h"
#include "engine/core/Engine.h"

namespace backend_client {
namespace {

// Runs the backend service inside the test process, behind a BackendClient on the in-process
// transport. A call is worked off on the transport's worker, its result is posted to the engine,
// and the callback runs when a frame is stepped, so a test has to do both halves. With one client
// that is Settle, which waits for the worker and then steps once; with two phones it is a loop of
// frames with a time limit. The two phones share a database file and a clock the test moves by
// hand. The last test builds a client through the factory instead.
constexpr float kFrame = 1.0f / 60.0f;

// Both stores read their public key from the same sandbox file. The factory test removes one entry
// from this set to see the refusal, so the values here are meant to be complete.
engine::HostSettings HostWithBackendSettings()
{
    engine::HostSettings host;
    host.contentRoot = ZEPHON_CONTENT_DIR;
    host.values = {{"backend.database", "backend.sqlite3"},
                   {"backend.google_play.public_key_file", "keys/sandbox-store-public.pem"},
                   {"backend.app_store.public_key_file", "keys/sandbox-store-public.pem"},
                   {"backend.package_name", "com.zephonarena.game"}};
    return host;
}

// The embedded service's settings from the host's, with its database in dataDir.
std::optional<backend::ServiceSettings> ServiceSettingsIn(const std::filesystem::path& dataDir, std::string* error)
{
    const engine::HostSettings host = HostWithBackendSettings();
    return backend::ServiceSettingsFrom(
        [&](std::string_view name) -> std::optional<std::string> {
            auto v = host.Get(name);
            // An empty value is reported as not set, so the service sees an absent setting and a
            // blank one alike.
            return v.empty() ? std::nullopt : std::optional<std::string>(v);
        },
        host.contentRoot, dataDir, error);
}

// SetUp builds a service on an empty directory for each test, so balances and purchases start
// fresh.
struct EmbeddedTest : ::testing::Test {
    engine::Engine engine{{}, {}};
    std::filesystem::path dataDir;
    std::unique_ptr<BackendClient> client;
    // Not owned: the client holds the transport, and this pointer is good only as long as that
    // client lives.
    InProcessTransport* transport = nullptr;

    void SetUp() override
    {
        // The test's name and the process id are both in the path, so tests running side by side
        // in separate processes do not share a database.
        dataDir = std::filesystem::temp_directory_path()
            / ("zephon-client-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-"
               + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left, since an old database
        // would change the balances the tests expect.
        std::filesystem::remove_all(dataDir);
        std::string error;
        auto settings = ServiceSettingsIn(dataDir, &error);
        ASSERT_TRUE(settings) << error;
        std::filesystem::create_directories(dataDir);
        auto service = backend::Service::Create(*settings, &error);
        ASSERT_NE(service, nullptr) << error;
        auto t = std::make_unique<InProcessTransport>(std::move(service));
        // Has to be taken before the next line moves the transport into the client.
        transport = t.get();
        client = std::make_unique<BackendClient>(std::move(t), engine.mainThreadPoster());
        client->SetTitleId("ZA01S");
    }
    void TearDown() override
    {
        // The client owns the transport and with it the service, so it goes before the directory
        // that holds the service's database.
        client.reset();
        // With an error_code, a failed removal is ignored instead of throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
    // Lets the worker finish, then runs one frame to deliver what it posted.
    void Settle()
    {
        // The order matters: once the worker is idle its results have been posted, so a single
        // frame can deliver them. Stepping first could run the frame before there was anything to
        // deliver.
        transport->WaitIdle();
        engine.Step(kFrame);
    }
};

TEST_F(EmbeddedTest, SignInInventoryAndPurchaseRunOnTheWorkerAndReturnOnTheMainThread)
{
    const auto mainThread = std::this_thread::get_id();
    std::string entityId;
    client->LoginWithAndroidDeviceID({"android-1", true},
                                     [&](const LoginResult& r) {
                                         EXPECT_EQ(std::this_thread::get_id(), mainThread);
                                         entityId = r.EntityToken.Entity.Id;
                                     },
                                     [](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
    // Settle is split in two here so that the test can look between the halves: the work is done,
    // but no frame has run to deliver it.
    transport->WaitIdle();
    EXPECT_TRUE(entityId.empty()) << "delivered before a frame ran";
    engine.Step(kFrame);
    ASSERT_FALSE(entityId.empty());

    bool bought = false;
    client->PurchaseItem({"GROMMEK", "GM", 300, "Items", ""}, [&](const PurchaseItemResult&) { bought = true; },
                         [](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
    Settle();
    ASSERT_TRUE(bought);

    GetUserInventoryResult inventory;
    // No error callback is given. A refusal would leave the inventory empty, and the size check
    // below would catch it.
    client->GetUserInventory({}, [&](const GetUserInventoryResult& r) { inventory = r; }, {});
    Settle();
    ASSERT_EQ(inventory.Inventory.size(), 1u);
    EXPECT_EQ(inventory.Inventory[0].ItemId, "GROMMEK");
    EXPECT_EQ(inventory.Inventory[0].DisplayName, "Grommek");
    // 200 GM left after paying 300 means the new account began with 500. The coins were not
    // touched.
    EXPECT_EQ(inventory.VirtualCurrency, (OrderedMap<std::string, std::int32_t>{{"CN", 1000}, {"GM", 200}}));
}

TEST_F(EmbeddedTest, RefusalsFromTheServiceReachTheErrorCallback)
{
    std::optional<BackendError> error;
    // Sent before any sign-in, which is what the service refuses.
    client->GetUserInventory({}, {}, [&](const BackendError& e) { error = e; });
    Settle();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->ErrorName(), "NotAuthenticated");

    client->LoginWithIOSDeviceID({"ios-1", true}, {}, {});
    Settle();
    // Cleared so that the check below cannot be met by the earlier NotAuthenticated error.
    error.reset();
    // The price is 1500 CN, while a new account holds 1000, as the purchase test shows.
    client->PurchaseItem({"VOLTARA", "CN", 1500, "Items", ""}, [](const PurchaseItemResult&) { ADD_FAILURE(); },
                         [&](const BackendError& e) { error = e; });
    Settle();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->ErrorName(), "InsufficientFunds");
    EXPECT_FALSE(error->ErrorMessage.empty());
}

// Plays a match to its end, then sends the last round twice more. The same move gets the recorded
// answer again, as a client that lost the reply would need; a different move for that round is
// refused.
TEST_F(EmbeddedTest, ARewardedMatchIsPlayedRoundByRoundAndARepeatedRoundAnswersTheSame)
{
    client->LoginWithAndroidDeviceID({"android-match", true}, {}, {});
    Settle();
    client->PurchaseItem({"ZEPHONAR", "CN", 0, "Items", ""}, {}, [](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
    Settle();

    StartMatchResult started;
    client->StartMatch({"ZEPHONAR"}, [&](const StartMatchResult& r) { started = r; },
                       [](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
    Settle();
    ASSERT_FALSE(started.MatchId.empty());
    EXPECT_EQ(started.OpponentCharacterId, "GROMMEK");
    EXPECT_EQ(started.RoundDeadlineSeconds, 60);

    std::vector<PlayRoundResult> rounds;
    // The emptiness test comes first because back() on an empty vector is undefined. The loop ends
    // after the round that reports the match as over.
    for (int round = 1; rounds.empty() || !rounds.back().MatchOver; ++round) {
        // Stops a match that would never end; seven rounds is the most this test accepts.
        ASSERT_LE(round, 7);
        client->PlayRound({started.MatchId, round, "SPECIAL"}, [&](const PlayRoundResult& r) { rounds.push_back(r); },
                          [](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
        Settle();
        // One result must have come for the round just sent. After a refusal the size would stay
        // behind, and the loop would otherwise judge the previous round again.
        ASSERT_EQ(static_cast<int>(rounds.size()), round);
        EXPECT_EQ(rounds.back().PlayerMove, "SPECIAL");
        EXPECT_NE(rounds.back().OpponentMove, "SPECIAL");
    }
    // A reference into the vector, valid because nothing is added to it after the loop; the
    // repeated answer goes into its own variable.
    const PlayRoundResult& last = rounds.back();
    ASSERT_TRUE(last.Reward);
    // The reward is present after a defeat too, with an amount of 0.
    EXPECT_EQ(last.Reward->Amount, last.PlayerWonMatch ? 50 : 0);
    EXPECT_EQ(last.PlayerWonMatch, last.OpponentHp == 0);

    PlayRoundResult repeated;
    client->PlayRound({started.MatchId, last.Round, "SPECIAL"}, [&](const PlayRoundResult& r) { repeated = r; }, {});
    Settle();
    EXPECT_EQ(repeated.OpponentMove, last.OpponentMove);
    EXPECT_EQ(repeated.PlayerHp, last.PlayerHp);
    EXPECT_TRUE(repeated.MatchOver);

    std::optional<BackendError> refused;
    client->PlayRound({started.MatchId, last.Round, "MELEE"}, {}, [&](const BackendError& e) { refused = e; });
    Settle();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Error, BackendErrorCode::RoundAlreadyPlayed);
}

// Two phones in one process, each with its own embedded service on the same database file, as
// the embedded backend pairs them: a versus match between them, and one phone's long poll woken
// by the other's call that decides the round.
struct TwoPhonesTest : EmbeddedTest {
    // Atomic because the services read the time from their workers while the test moves it
    // forward.
    std::atomic<std::int64_t> now{1'799'056'800'000};
    std::unique_ptr<BackendClient> other;

    void SetUp() override
    {
        EmbeddedTest::SetUp();
        // Both phones on the test's clock, so no test waits out a real countdown.
        client = MakePhone();
        // That transport is gone now, so the pointer is cleared. Settle uses it, and tests of this
        // fixture wait with StepUntil or Call instead.
        transport = nullptr;
        other = MakePhone();
    }
    std::unique_ptr<BackendClient> MakePhone()
    {
        std::string error;
        auto settings = ServiceSettingsIn(dataDir, &error);
        EXPECT_TRUE(settings) << error;
        if (!settings) return nullptr;
        // The clock reads a member of the fixture, so both phones must be gone before the fixture
        // is. TearDown sees to that.
        settings->clock = [this] { return now.load(); };
        auto service = backend::Service::Create(*settings, &error);
        EXPECT_NE(service, nullptr) << error;
        auto phone = std::make_unique<BackendClient>(std::make_unique<InProcessTransport>(std::move(service)),
                                                     engine.mainThreadPoster());
        phone->SetTitleId("ZA01S");
        return phone;
    }
    void TearDown() override
    {
        // Goes before the base class's TearDown, which removes the directory that both services
        // keep their database in.
        other.reset();
        EmbeddedTest::TearDown();
    }
    // Steps frames until the flag is set, for at most `seconds` of wall time.
    bool StepUntil(const bool& flag, int seconds)
    {
        // Real time, unlike the services' clock, so moving the test's time forward does not
        // shorten this wait.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        // The flag is a plain bool read through a reference: callbacks set it inside Step, on this
        // same thread.
        while (!flag && std::chrono::steady_clock::now() < until) {
            engine.Step(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return flag;
    }
    template <class Result>
    Result Call(std::function<void(BackendClient::ResultCallback<Result>, BackendClient::ErrorCallback)> send)
    {
        // Makes one call and returns its result. Result must be named by the caller, since it
        // cannot be deduced from a generic lambda passed as a std::function.
        Result result{};
        bool done = false;
        send([&](const Result& r) { result = r; done = true; },
             [&](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); done = true; });
        EXPECT_TRUE(StepUntil(done, 10));
        return result;
    }
};

TEST_F(TwoPhonesTest, TwoEmbeddedPhonesPlayAVersusRoundAndAWaitingPollWakesAtTheReveal)
{
    for (auto* phone : {client.get(), other.get()}) {
        const std::string device = phone == client.get() ? "phone-a" : "phone-b";
        Call<LoginResult>([&](auto ok, auto fail) { phone->LoginWithAndroidDeviceID({device, true}, ok, fail); });
        Call<PurchaseItemResult>([&](auto ok, auto fail) { phone->PurchaseItem({"ZEPHONAR", "CN", 0, "Items", ""}, ok, fail); });
    }
    const auto waiting = Call<VersusQueueStatus>([&](auto ok, auto fail) { client->JoinVersusQueue({"ZEPHONAR"}, ok, fail); });
    EXPECT_EQ(waiting.Status, "Waiting");
    EXPECT_EQ(waiting.BandLow, 1400);
    // The second phone to join is matched within its own call. The first was told "Waiting" and
    // finds the same match by polling.
    const auto paired = Call<VersusQueueStatus>([&](auto ok, auto fail) { other->JoinVersusQueue({"ZEPHONAR"}, ok, fail); });
    ASSERT_EQ(paired.Status, "Matched");
    ASSERT_TRUE(paired.Match);
    const auto polled = Call<VersusQueueStatus>([&](auto ok, auto fail) { client->PollVersusQueue({0}, ok, fail); });
    ASSERT_TRUE(polled.Match);
    const std::string matchId = polled.Match->MatchId;
    EXPECT_EQ(paired.Match->MatchId, matchId);
    EXPECT_EQ(polled.Match->Round, 1);
    EXPECT_GT(polled.Match->RoundDeadlineInMs, 0);

    const auto sent = Call<VersusMatchState>([&](auto ok, auto fail) { client->PlayVersusRound({matchId, 1, "MELEE"}, ok, fail); });
    // One move is in, so it is accepted and echoed, but there is no decided round to show yet.
    EXPECT_TRUE(sent.Accepted);
    EXPECT_EQ(sent.MoveSent, "MELEE");
    EXPECT_FALSE(sent.LastRound);
    Call<VersusMatchState>([&](auto ok, auto fail) { other->PlayVersusRound({matchId, 1, "RANGED"}, ok, fail); });

    // a waits for the reveal (its deadline is real seconds away on a's clock, which is the test's),
    // then the deadline passes and b's call decides the round.
    VersusMatchState revealed;
    bool woken = false;
    client->GetVersusMatch({matchId, 0, 9000}, [&](const VersusMatchState& r) { revealed = r; woken = true; },
                           [&](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); woken = true; });
    // Runs a frame while the poll is open. It has nothing to deliver yet, as the round is still
    // undecided.
    engine.Step(kFrame);
    // Moves both services' clock by just the time the round had left, so the deadline is reached
    // without waiting for it.
    now += polled.Match->RoundDeadlineInMs;
    const auto decided = Call<VersusMatchState>([&](auto ok, auto fail) { other->GetVersusMatch({matchId, 0, 0}, ok, fail); });
    EXPECT_EQ(decided.RoundsPlayed, 1);
    ASSERT_TRUE(decided.LastRound);
    // The two phones see one round from opposite sides: MELEE beat RANGED, so this phone lost it,
    // and the other's state below shows the moves swapped and the round won.
    EXPECT_FALSE(decided.LastRound->PlayerWonRound);
    // Woken by b's decision, long before its own wait of 9 s is up.
    ASSERT_TRUE(StepUntil(woken, 4));
    ASSERT_TRUE(revealed.LastRound);
    EXPECT_EQ(revealed.LastRound->PlayerMove, "MELEE");
    EXPECT_EQ(revealed.LastRound->OpponentMove, "RANGED");
    EXPECT_TRUE(revealed.LastRound->PlayerWonRound);
    EXPECT_EQ(revealed.OpponentHp, 3);

    const auto left = Call<VersusMatchState>([&](auto ok, auto fail) { other->LeaveMatch({matchId}, ok, fail); });
    EXPECT_TRUE(left.MatchOver);
    EXPECT_EQ(left.EndReason, "left");
    // Leaving ends the match for both, and the phone that stayed is the winner, with a higher
    // rating and a reward.
    const auto won = Call<VersusMatchState>([&](auto ok, auto fail) { client->GetVersusMatch({matchId, 1, 0}, ok, fail); });
    EXPECT_TRUE(won.PlayerWonMatch);
    ASSERT_TRUE(won.Rating);
    EXPECT_GT(won.Rating->After, won.Rating->Before);
    ASSERT_TRUE(won.Reward);
    EXPECT_EQ(won.Reward->Amount, 80);
}

TEST(EmbeddedClientFactory, MakesAWorkingClientFromHostSettings)
{
    engine::Engine engine({}, {});
    const auto dataDir = std::filesystem::temp_directory_path() / ("zephon-factory-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    std::string error;
    auto client = MakeEmbeddedClient(HostWithBackendSettings(), dataDir, engine.mainThreadPoster(), &error);
    ASSERT_NE(client, nullptr) << error;
    // The database is there as soon as the client is made, before any call, under the name given
    // in the host settings.
    EXPECT_TRUE(std::filesystem::exists(dataDir / "backend.sqlite3"));
    // The factory sets no title id; that is left to whoever uses the client.
    EXPECT_EQ(client->TitleId(), "");
    // The service must let go of its database before the directory is removed.
    client.reset();
    std::filesystem::remove_all(dataDir);

    engine::HostSettings missing = HostWithBackendSettings();
    missing.values.erase("backend.package_name");
    EXPECT_EQ(MakeEmbeddedClient(missing, dataDir, engine.mainThreadPoster(), &error), nullptr);
    // The error names the setting that is absent, so a wrong set-up can be put right from the
    // message alone.
    EXPECT_NE(error.find("backend.package_name"), std::string::npos) << error;
}

} // namespace
} // namespace backend_client
