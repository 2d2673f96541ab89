// Wiring the game and the prototype arena into the host.
#include "player/app/GameWiring.h"

#include <filesystem>
#include <memory>

#include "backend_client/EmbeddedClientFactory.h"
#include "backend_client/InstalledClient.h"
#include "backend_client/OnlineClientFactory.h"
#include "engine/log/Log.h"
#include "game/GameInstall.h"
#include "prototype/scenes/PrototypeBuildProfile.h"
#include "player/app/HostSetup.h"
#include "player/store/DialogPurchasePolicy.h"
#include "store/SandboxStore.h"
#include "store/StorePurchasing.h"

namespace player {

// Builds the HostGame that the host runs: a build profile and, for the game, an install step that
// fills a new engine's services. GameFor picks between the two builds by profile name. The install
// step runs before the engine boots and works in order: backend client, sandbox store, then the
// game itself.
HostGame MakeGame(PurchaseDialog& dialog)
{
    HostGame game;
    game.profile = game::MakeGameBuildProfile();
    // Only a reference to the dialog is captured, so the dialog must outlive the HostGame. The
    // host calls this again when a script restarts the game, which gives each engine its own
    // client and store.
    game.install = [&dialog](engine::Engine& engine, engine::Services& services) {
        const std::filesystem::path dataDir = engine.settings().Get(kDataDirSetting);
        std::string error;
        const std::string backend = engine.settings().Get(kBackendSetting);
        // An empty setting means embedded too; anything else is passed on as the online backend's
        // address.
        auto client = backend.empty() || backend == "embedded"
            ? backend_client::MakeEmbeddedClient(engine.settings(), dataDir, engine.mainThreadPoster(), &error)
            : backend_client::MakeOnlineClient(backend, engine.settings().Get(kBackendCaSetting), engine.mainThreadPoster(), &error);
        if (client) {
            client->SetCallTimeout(backend_client::BackendClient::CallTimeoutSetting(engine.settings()));
            // A title id from the command line wins over the game's own choice.
            if (const std::string titleId = engine.settings().Get(kTitleIdSetting); !titleId.empty()) client->SetTitleId(titleId);
            services.Install(std::move(client));
        } else {
            // Setup goes on without a client: the store and the game are still installed.
            engine.log().Write(engine::LogLevel::Error, "Backend: " + error);
        }

        auto policy = std::make_unique<DialogPurchasePolicy>(dialog);
        auto sandbox = store::SandboxStore::ForEngine(engine, std::move(policy));
        // The sandbox stands in for the store's servers too: their notices reach the backend the
        // way the game does.
        sandbox->SetBackendMessenger(backend_client::StoreMessageRelay(engine));
        // The messenger is set first because the move leaves this pointer null.
        services.Install(std::move(sandbox));
        game::InstallGame(engine);
    };
    return game;
}

// The install step stays empty here, and the host tests for that before calling it.
HostGame MakePrototypeGame()
{
    HostGame game;
    game.profile = prototype::MakePrototypeBuildProfile();
    return game;
}

HostGame GameFor(const HostOptions& options, PurchaseDialog& dialog)
{
    if (options.profile == "prototype") return MakePrototypeGame();
    return MakeGame(dialog);
}

} // namespace player
