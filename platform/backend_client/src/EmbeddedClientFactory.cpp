// The embedded backend, started from the host's settings.
#include "backend_client/EmbeddedClientFactory.h"

#include "backend/Service.h"
#include "backend/ServiceSettings.h"
#include "backend_client/InProcessTransport.h"

namespace backend_client {

// Runs in three steps that can each fail: read settings, make the data directory, start the
// service. Every failure returns null and, when error is given, a sentence naming the step.
std::unique_ptr<BackendClient> MakeEmbeddedClient(const engine::HostSettings& host,
                                                  const std::filesystem::path& dataDirectory,
                                                  engine::MainThreadPoster mainThread, std::string* error)
{
    // An empty host value is passed on as nullopt, so the settings reader sees it as not set. The
    // lambda holds host by reference and is used only within this call.
    const backend::SettingLookup lookup = [&host](std::string_view name) -> std::optional<std::string> {
        std::string value = host.Get(name);
        if (value.empty()) return std::nullopt;
        return value;
    };
    std::string why;
    auto settings = backend::ServiceSettingsFrom(lookup, host.contentRoot, dataDirectory, &why);
    if (!settings) {
        if (error) *error = "the embedded backend is not configured: " + why;
        return nullptr;
    }
    // An in-memory database needs no directory, so none is made. A directory that already exists
    // is not an error for create_directories.
    if (settings->databaseUrl != ":memory:") {
        std::error_code ec;
        std::filesystem::create_directories(dataDirectory, ec);
        if (ec) {
            if (error) *error = "cannot make the data directory " + dataDirectory.string() + ": " + ec.message();
            return nullptr;
        }
    }
    auto service = backend::Service::Create(*settings, &why);
    if (!service) {
        if (error) *error = "the embedded backend did not start: " + why;
        return nullptr;
    }
    // Ownership nests: the client owns the transport, which owns the service.
    return std::make_unique<BackendClient>(std::make_unique<InProcessTransport>(std::move(service)), std::move(mainThread));
}

} // namespace backend_client
