// zephon-backend: the game backend service over HTTP. Reads its settings, opens the database,
// listens, and on SIGTERM (or Ctrl-C) finishes the requests in flight before it exits.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <iostream>
#include <termios.h>
#include <unistd.h>

#include "backend/Service.h"
#include "backend/ServiceSettings.h"
#include "backend/console/OperatorConsole.h"
#include "server/ConsoleRoutes.h"
#include "server/HttpServer.h"
#include "server/Metrics.h"
#include "server/Router.h"
#include "server/ServerSettings.h"
#include "server/ServiceRoutes.h"

namespace {

// Reads one line from standard input, without echo when it is a terminal.
std::string ReadPassword()
{
    termios saved{};
    // Piped input skips the prompt and the echo changes. The old terminal state must have been
    // read as well, since it is restored below.
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        std::fprintf(stderr, "Password: ");
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH takes effect at once for input and discards anything typed before the prompt.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string password;
    // At end of input the password stays empty and is left to the console to judge.
    std::getline(std::cin, password);
    if (terminal) {
        // Terminal settings outlive the process, so without this the operator's shell would stay
        // without echo.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fprintf(stderr, "\n");
    }
    return password;
}

// Returns the program's exit code: 0 once the operator is stored, 1 when the console refuses the
// name or password. The metrics source is left empty because no dashboard is served here.
int AddOperator(backend::Service& service, const server::ServerSettings::OperatorAdd& request)
{
    auto console = backend::console::OperatorConsole::Create(service, {});
    std::string error;
    const auto role = backend::console::ParseRole(request.role).value_or(backend::console::Role::Viewer);
    if (!console->AddOperator(request.name, role, ReadPassword(), &error)) {
        std::fprintf(stderr, "zephon-backend: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "zephon-backend: operator %s is a %s\n", request.name.c_str(), request.role.c_str());
    return 0;
}

void WriteReadyFile(const std::string& file, std::uint16_t port)
{
    if (file.empty()) return;
    // The port goes to a neighbouring file that is then renamed, so a script polling for the final
    // name finds it complete. The stream is a temporary: it is flushed and closed at the end of
    // its statement, before the rename.
    const std::string temporary = file + ".tmp";
    std::ofstream(temporary) << port << '\n';
    std::filesystem::rename(temporary, file);
}

} // namespace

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

    if (settings.operatorAdd.requested) return AddOperator(*service, settings.operatorAdd);

    // Each listener's routes and counters outlive the server, whose connections count into them
    // until the last one is gone.
    server::Metrics metrics;
    server::Metrics consoleMetrics;
    server::Router api;
    server::Router consoleRoutes;
    server::HttpServer http(settings);
    server::AddServiceRoutes(api, *service, metrics, settings);
    server::AddHealthRoutes(api, *service, metrics, http.draining());
    const auto port = http.Listen(settings.listenAddress, settings.port, api, metrics, &error);
    if (!port) {
        std::fprintf(stderr, "zephon-backend: %s\n", error.c_str());
        return 1;
    }
    // The console listens on a port of its own, so that it can stay off the public balancer, and
    // counts its requests (failed operator sign-ins among them) apart from the game's.
    std::unique_ptr<backend::console::OperatorConsole> console;
    if (settings.consolePort >= 0) {
        console = backend::console::OperatorConsole::Create(
            *service, [&metrics, &service] { return metrics.Render(service->DatabasePoolUse()); });
        server::AddConsoleRoutes(consoleRoutes, *console, settings.consoleDir);
        server::AddMetricsRoute(consoleRoutes, *service, consoleMetrics);
        const auto consolePort = http.Listen(settings.listenAddress, static_cast<std::uint16_t>(settings.consolePort),
                                             consoleRoutes, consoleMetrics, &error);
        if (!consolePort) {
            std::fprintf(stderr, "zephon-backend: console: %s\n", error.c_str());
            return 1;
        }
        std::fprintf(stderr, "zephon-backend: operators' console on %s:%u\n", settings.listenAddress.c_str(), *consolePort);
        WriteReadyFile(settings.consoleReadyFile, *consolePort);
    }
    http.Start();
    std::fprintf(stderr, "zephon-backend: listening on %s:%u (%s)\n", settings.listenAddress.c_str(), *port,
                 settings.tlsCertificateFile.empty() ? "http" : "https");
    WriteReadyFile(settings.readyFile, *port);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    std::fprintf(stderr, "zephon-backend: stopping (signal %d)\n", signal);
    http.Shutdown(settings.shutdownDeadline);
    std::fprintf(stderr, "zephon-backend: stopped\n");
    return 0;
}
