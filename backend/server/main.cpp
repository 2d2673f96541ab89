// zephon-backend: the game backend service over HTTP. Reads its settings, opens the database,
// listens, and on SIGTERM (or Ctrl-C) finishes the requests in flight before it exits.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HttpServer.h"
#include "Metrics.h"
#include "Router.h"
#include "ServerSettings.h"
#include "ServiceRoutes.h"
#include "backend/Service.h"
#include "backend/ServiceSettings.h"

int main(int argc, char** argv)
{
    const auto parsed = server::ParseServerSettings(std::vector<std::string>(argv, argv + argc));
    if (parsed.exitCode) return *parsed.exitCode;
    const server::ServerSettings& settings = parsed.settings;

    // Every thread started from here on leaves these signals to the sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::string error;
    auto serviceSettings = backend::ServiceSettingsFrom(backend::EnvironmentOverLookup(settings.serviceValues),
                                                        settings.contentDir, std::filesystem::current_path(), &error);
    if (!serviceSettings) {
        std::fprintf(stderr, "zephon-backend: %s\n", error.c_str());
        return 2;
    }
    auto service = backend::Service::Create(*serviceSettings, &error);
    if (!service) {
        std::fprintf(stderr, "zephon-backend: %s\n", error.c_str());
        return 1;
    }

    server::Metrics metrics;
    server::HttpServer http(settings, metrics);
    server::Router api;
    server::AddServiceRoutes(api, *service, metrics, settings);
    server::AddHealthRoutes(api, *service, metrics, http.draining());
    const auto port = http.Listen(settings.listenAddress, settings.port, api, &error);
    if (!port) {
        std::fprintf(stderr, "zephon-backend: %s\n", error.c_str());
        return 1;
    }
    http.Start();
    std::fprintf(stderr, "zephon-backend: listening on %s:%u (%s)\n", settings.listenAddress.c_str(), *port,
                 settings.tlsCertificateFile.empty() ? "http" : "https");
    if (!settings.readyFile.empty()) {
        const std::string temporary = settings.readyFile + ".tmp";
        std::ofstream(temporary) << *port << '\n';
        std::filesystem::rename(temporary, settings.readyFile);
    }

    int signal = 0;
    sigwait(&stopSignals, &signal);
    std::fprintf(stderr, "zephon-backend: stopping (signal %d)\n", signal);
    http.Shutdown(settings.shutdownDeadline);
    std::fprintf(stderr, "zephon-backend: stopped\n");
    return 0;
}
