// The process-wide client, with a stand-in that refuses politely until a host installs one.
#include "backend_client/InstalledClient.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace backend_client {
namespace {

class UnavailableTransport final : public Transport {
public:
    void Send(std::string, std::string, std::string, Completion completion) override
    {
        completion(TransportReply{false, R"({"Error":"ServiceUnavailable","ErrorMessage":"No backend is installed"})"});
    }
};

std::unique_ptr<BackendClient>& Installed()
{
    static std::unique_ptr<BackendClient> client;
    return client;
}

// Made for one engine's main thread: its refusals would never arrive in another engine.
struct StandIn {
    std::unique_ptr<BackendClient> client;
    engine::MainThreadPoster mainThread;
};

StandIn& CurrentStandIn()
{
    static StandIn standIn;
    return standIn;
}

} // namespace

BackendClient& Client()
{
    if (auto& client = Installed()) return *client;
    StandIn& standIn = CurrentStandIn();
    const bool otherEngine = engine::Engine::HasCurrent() && !standIn.mainThread.Reaches(engine::Engine::Current().mainThread());
    if (!standIn.client || otherEngine) {
        standIn.mainThread = engine::Engine::HasCurrent() ? engine::Engine::Current().mainThreadPoster() : engine::MainThreadPoster{};
        standIn.client = std::make_unique<BackendClient>(std::make_unique<UnavailableTransport>(), standIn.mainThread);
    }
    return *standIn.client;
}

std::unique_ptr<BackendClient> InstallClient(std::unique_ptr<BackendClient> client)
{
    auto previous = std::move(Installed());
    Installed() = std::move(client);
    // The next stand-in starts afresh.
    CurrentStandIn() = {};
    return previous;
}

std::function<void(std::string operation, std::string requestJson)> StoreMessageRelay()
{
    return [](std::string operation, std::string requestJson) {
        Client().RelayStoreMessage(operation, std::move(requestJson), [operation](bool ok, const std::string& body) {
            if (ok)
                engine::Debug::Log("Store message " + operation + " taken");
            else
                engine::Debug::LogWarning("Store message " + operation + " refused: " + body);
        });
    };
}

} // namespace backend_client
