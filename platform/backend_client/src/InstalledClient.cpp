// The engine's client, with a stand-in that refuses politely until a host installs one.
#include "backend_client/InstalledClient.h"

#include "engine/log/Log.h"

namespace backend_client {
namespace {

class UnavailableTransport final : public Transport {
public:
    void Send(std::string, std::string, std::string, Completion completion) override
    {
        completion(TransportReply{false, ErrorDocument(BackendErrorCode::ServiceUnavailable, "No backend is installed")});
    }
};

// A service type of its own, so it never passes for an installed client.
struct StandInClient {
    explicit StandInClient(engine::Engine& engine)
        : client(std::make_unique<UnavailableTransport>(), engine.mainThreadPoster())
    {
    }
    BackendClient client;
};

} // namespace

BackendClient& Client(engine::Engine& engine)
{
    engine::Services& services = engine.services();
    if (BackendClient* installed = services.Find<BackendClient>()) return *installed;
    if (StandInClient* standIn = services.Find<StandInClient>()) return standIn->client;
    services.Install(std::make_unique<StandInClient>(engine));
    return services.Find<StandInClient>()->client;
}

std::function<void(std::string operation, std::string requestJson)> StoreMessageRelay(engine::Engine& engine)
{
    return [&engine](std::string operation, std::string requestJson) {
        Client(engine).RelayStoreMessage(operation, std::move(requestJson), [operation](bool ok, const std::string& body) {
            if (ok)
                engine::Debug::Log("Store message " + operation + " taken");
            else
                engine::Debug::LogWarning("Store message " + operation + " refused: " + body);
        });
    };
}

} // namespace backend_client
