// The embedded set-up end to end: a client on the in-process transport to a real service,
// driven by a real engine's frames.
#include "backend_client/InProcessTransport.h"

#include <filesystem>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "backend/Service.h"
#include "backend_client/BackendClient.h"
#include "backend_client/EmbeddedClientFactory.h"
#include "engine/core/Engine.h"

namespace backend_client {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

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

struct EmbeddedTest : ::testing::Test {
    engine::Engine engine{{}, {}};
    std::filesystem::path dataDir;
    std::unique_ptr<BackendClient> client;
    InProcessTransport* transport = nullptr;

    void SetUp() override
    {
        dataDir = std::filesystem::temp_directory_path()
            / ("zephon-client-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-"
               + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        engine::HostSettings host = HostWithBackendSettings();
        std::string error;
        auto settings = backend::ServiceSettingsFrom(
            [&](std::string_view name) -> std::optional<std::string> {
                auto v = host.Get(name);
                return v.empty() ? std::nullopt : std::optional<std::string>(v);
            },
            host.contentRoot, dataDir, &error);
        ASSERT_TRUE(settings) << error;
        std::filesystem::create_directories(dataDir);
        auto service = backend::Service::Create(*settings, &error);
        ASSERT_NE(service, nullptr) << error;
        auto t = std::make_unique<InProcessTransport>(std::move(service));
        transport = t.get();
        client = std::make_unique<BackendClient>(std::move(t), engine.mainThreadPoster());
        client->SetTitleId("ZA01S");
    }
    void TearDown() override
    {
        client.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
    // Lets the worker finish, then runs one frame to deliver what it posted.
    void Settle()
    {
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
    client->GetUserInventory({}, [&](const GetUserInventoryResult& r) { inventory = r; }, {});
    Settle();
    ASSERT_EQ(inventory.Inventory.size(), 1u);
    EXPECT_EQ(inventory.Inventory[0].ItemId, "GROMMEK");
    EXPECT_EQ(inventory.Inventory[0].DisplayName, "Grommek");
    EXPECT_EQ(inventory.VirtualCurrency, (OrderedMap<std::string, std::int32_t>{{"CN", 1000}, {"GM", 200}}));
}

TEST_F(EmbeddedTest, RefusalsFromTheServiceReachTheErrorCallback)
{
    std::optional<BackendError> error;
    client->GetUserInventory({}, {}, [&](const BackendError& e) { error = e; });
    Settle();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->ErrorName(), "NotAuthenticated");

    client->LoginWithIOSDeviceID({"ios-1", true}, {}, {});
    Settle();
    error.reset();
    client->PurchaseItem({"VOLTARA", "CN", 1500, "Items", ""}, [](const PurchaseItemResult&) { ADD_FAILURE(); },
                         [&](const BackendError& e) { error = e; });
    Settle();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->ErrorName(), "InsufficientFunds");
    EXPECT_FALSE(error->ErrorMessage.empty());
}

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
    for (int round = 1; rounds.empty() || !rounds.back().MatchOver; ++round) {
        ASSERT_LE(round, 7);
        client->PlayRound({started.MatchId, round, "SPECIAL"}, [&](const PlayRoundResult& r) { rounds.push_back(r); },
                          [](const BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
        Settle();
        ASSERT_EQ(static_cast<int>(rounds.size()), round);
        EXPECT_EQ(rounds.back().PlayerMove, "SPECIAL");
        EXPECT_NE(rounds.back().OpponentMove, "SPECIAL");
    }
    const PlayRoundResult& last = rounds.back();
    ASSERT_TRUE(last.Reward);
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

TEST(EmbeddedClientFactory, MakesAWorkingClientFromHostSettings)
{
    engine::Engine engine({}, {});
    const auto dataDir = std::filesystem::temp_directory_path() / ("zephon-factory-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    std::string error;
    auto client = MakeEmbeddedClient(HostWithBackendSettings(), dataDir, engine.mainThreadPoster(), &error);
    ASSERT_NE(client, nullptr) << error;
    EXPECT_TRUE(std::filesystem::exists(dataDir / "backend.sqlite3"));
    EXPECT_EQ(client->TitleId(), "");
    client.reset();
    std::filesystem::remove_all(dataDir);

    engine::HostSettings missing = HostWithBackendSettings();
    missing.values.erase("backend.package_name");
    EXPECT_EQ(MakeEmbeddedClient(missing, dataDir, engine.mainThreadPoster(), &error), nullptr);
    EXPECT_NE(error.find("backend.package_name"), std::string::npos) << error;
}

} // namespace
} // namespace backend_client
