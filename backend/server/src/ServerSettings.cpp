// The server's command line, through CLI11: every flag also reads a ZEPHON_SERVER_* variable
// and a key of the same name in the --config file.
#include "server/ServerSettings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include <CLI/CLI.hpp>

#include "backend/ServiceSettings.h"

namespace server {
namespace {

// Builds the server's settings from the command line, environment variables and files. Flags write
// straight into ServerSettings or, where a value needs merging or converting, into FlagValues
// first. ParseServerSettings then runs three steps in order: parse, merge with the service's
// settings file, convert the timeouts. A step that yields an exit code stops the rest.
std::string EnvName(const std::string& flag)
{
    std::string name = "ZEPHON_SERVER_";
    // Drops the two leading dashes, so --io-threads becomes ZEPHON_SERVER_IO_THREADS. The cast to
    // unsigned char is needed because toupper is undefined for negative char values.
    for (char c : flag.substr(2)) name += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// Adds a flag with its environment variable named after it.
template <class T>
CLI::Option* Flag(CLI::App& app, const std::string& name, T& value, const std::string& help)
{
    // CLI11 keeps a reference to value and writes to it during the parse, so the variable has to
    // outlive that. capture_default_str takes the help's default from value at this moment, so a
    // default has to be assigned before the flag is added.
    return app.add_option(name, value, help)->envname(EnvName(name))->capture_default_str();
}

// What the flags say that is not a server setting of its own: the service's values they put over
// its settings file, and the timeouts in whole milliseconds until they become durations.
struct FlagValues {
    // Empty means the flag was not given; MergeServiceSettings then looks for settings.json in the
    // content folder.
    std::string settingsFile;
    std::string database, googleKey, appleKey, packageName, titleFile;
    // Zero means not given. It cannot be confused with a typed value, because both flags accept
    // positive numbers only.
    int poolSize = 0, busyTimeoutMs = 0;
    long long sessionLifetimeSeconds = 0;
    // DeclareFlags overwrites these zeros with the current defaults before it adds the flags.
    long long idleMs = 0, headerMs = 0, bodyMs = 0, writeMs = 0, shutdownMs = 0;
};

// Every flag, in the order the help lists them; each starts at its setting's default.
void DeclareFlags(CLI::App& app, ServerSettings& s, FlagValues& v)
{
    app.set_config("--config", "", "Read settings from this file (TOML or INI; keys are the flag names)");

    // Set before its flag is added, so that the help shows it and it stays in force when the flag
    // is absent.
    s.contentDir = ZEPHON_CONTENT_DIR;
    // These counts come back as milliseconds in FinishTimeouts, so a default survives the round
    // trip only while the duration fields themselves count milliseconds.
    v.idleMs = s.idleTimeout.count();
    v.headerMs = s.headerTimeout.count();
    v.bodyMs = s.bodyTimeout.count();
    v.writeMs = s.writeTimeout.count();
    v.shutdownMs = s.shutdownDeadline.count();

    Flag(app, "--listen-address", s.listenAddress, "Address to listen on");
    Flag(app, "--port", s.port, "TCP port to listen on (0: any free port; see --ready-file)");
    // The file check runs on a value that is given, not on the empty default, so a server without
    // TLS passes. That certificate and key come together is checked in ParseFlags, after all flags
    // are read.
    Flag(app, "--tls-cert", s.tlsCertificateFile, "PEM certificate chain; with --tls-key the listener speaks TLS only")
        ->check(CLI::ExistingFile);
    Flag(app, "--tls-key", s.tlsKeyFile, "PEM private key of the certificate")->check(CLI::ExistingFile);
    Flag(app, "--content-dir", s.contentDir, "The game's content folder (title data, keys, settings.json)")
        ->check(CLI::ExistingDirectory);
    // No existence check here; MergeServiceSettings reads the file and reports a failure itself.
    Flag(app, "--service-settings", v.settingsFile,
         "The service's settings file (default: settings.json in the content folder); the flags below override it");
    // Goes to FlagValues, as do the other service values, because the settings file is read only
    // after parsing and would otherwise replace what the flag said.
    Flag(app, "--database", v.database, "Database: an SQLite file, or a PostgreSQL connection URL");
    Flag(app, "--pool-size", v.poolSize, "Database connections per server process")->check(CLI::PositiveNumber);
    Flag(app, "--busy-timeout-ms", v.busyTimeoutMs, "How long a call waits for another writer")->check(CLI::PositiveNumber);
    Flag(app, "--title-file", v.titleFile, "The title's catalog file");
    Flag(app, "--google-play-key", v.googleKey, "Public key (PEM) that Google Play receipts are signed with");
    Flag(app, "--app-store-key", v.appleKey, "Public key (PEM) that App Store receipts are signed with");
    Flag(app, "--package-name", v.packageName, "Package name / bundle id that receipts must carry");
    Flag(app, "--session-lifetime", v.sessionLifetimeSeconds, "Seconds a session ticket stays valid (0: the service's default)")
        ->check(CLI::NonNegativeNumber);
    // The delimiter lets one argument carry several ids: a,b gives two entries.
    Flag(app, "--title-ids", s.titleIds,
         "Title ids the server answers (default: the production and staging ids of the service settings)")
        ->delimiter(',');
    Flag(app, "--io-threads", s.ioThreads, "Threads that read and write connections")->check(CLI::Range(1, 256));
    Flag(app, "--worker-threads", s.workerThreads, "Threads that run service calls")->check(CLI::Range(1, 1024));
    Flag(app, "--long-poll-threads", s.longPollThreads, "Threads that run the calls that wait for a change")
        ->check(CLI::Range(1, 8192));
    Flag(app, "--trusted-proxy", s.trustedProxies,
         "Address of a load balancer whose X-Forwarded-For is believed (repeatable)")
        ->delimiter(',');
    // The upper bound is 64 MiB, 67,108,864 bytes.
    Flag(app, "--body-limit", s.bodyLimit, "Largest request body in bytes")->check(CLI::Range(1, 64 * 1024 * 1024));
    Flag(app, "--header-limit", s.headerLimit, "Largest request header in bytes")->check(CLI::Range(256, 1024 * 1024));
    Flag(app, "--idle-timeout-ms", v.idleMs, "How long a kept-alive connection may wait for its next request")
        ->check(CLI::PositiveNumber);
    Flag(app, "--header-timeout-ms", v.headerMs, "How long a client may take to send a request's header")
        ->check(CLI::PositiveNumber);
    Flag(app, "--body-timeout-ms", v.bodyMs, "How long a client may take to send a request's body")->check(CLI::PositiveNumber);
    Flag(app, "--write-timeout-ms", v.writeMs, "How long a client may take to read a response")->check(CLI::PositiveNumber);
    Flag(app, "--shutdown-deadline-ms", v.shutdownMs, "On SIGTERM, how long requests in flight may take to finish")
        ->check(CLI::PositiveNumber);
    // Zero turns the limit off: RateLimiter::Take returns a zero wait at once when perMinute is
    // not positive.
    Flag(app, "--signin-per-address-per-minute", s.signInPerAddress.perMinute,
         "Sign-ins allowed per client address per minute (0: unlimited)")
        ->check(CLI::NonNegativeNumber);
    // Zero is accepted, but the RateLimiter constructor raises a burst below 1 to 1, since a
    // bucket that cannot hold a whole token would refuse every request.
    Flag(app, "--signin-per-address-burst", s.signInPerAddress.burst, "Sign-ins one address may make at once")
        ->check(CLI::NonNegativeNumber);
    Flag(app, "--signin-per-device-per-minute", s.signInPerDevice.perMinute,
         "Sign-ins allowed per device id per minute (0: unlimited)")
        ->check(CLI::NonNegativeNumber);
    Flag(app, "--signin-per-device-burst", s.signInPerDevice.burst, "Sign-ins one device id may make at once")
        ->check(CLI::NonNegativeNumber);
    Flag(app, "--failed-tickets-per-address-per-minute", s.failedTicketsPerAddress.perMinute,
         "Wrong session tickets allowed per client address per minute (0: unlimited)")
        ->check(CLI::NonNegativeNumber);
    Flag(app, "--failed-tickets-per-address-burst", s.failedTicketsPerAddress.burst,
         "Wrong session tickets one address may present at once")
        ->check(CLI::NonNegativeNumber);
    // Added as an option and not as a CLI11 switch, so it expects a value after it.
    Flag(app, "--request-log", s.requestLog, "Write one line per request to standard output");
    Flag(app, "--ready-file", s.readyFile, "Write the bound port to this file once listening");
    // Like contentDir, assigned before its flag so that it is captured as the default.
    s.consoleDir = ZEPHON_CONSOLE_DIR;
    Flag(app, "--console-port", s.consolePort, "Serve the operators' console on this port (off when not given; 0: any free port)")
        ->check(CLI::Range(0, 65535));
    Flag(app, "--console-ready-file", s.consoleReadyFile, "Write the console's bound port to this file once listening");
    Flag(app, "--console-dir", s.consoleDir, "The console's built pages");
}

// `operator add NAME --role ROLE`, run instead of serving.
void DeclareOperatorCommands(CLI::App& app, ServerSettings& s)
{
    auto* operators = app.add_subcommand("operator", "Manage the operators of the console");
    auto* add = operators->add_subcommand(
        "add", "Make an operator, or give an existing one a new password and role; reads the password from standard input");
    // Required only when the add command is used; a plain server start does not need a name.
    add->add_option("name", s.operatorAdd.name, "The operator's name")->required();
    add->add_option("--role", s.operatorAdd.role, "viewer (looks) or support (also changes)")
        ->check(CLI::IsMember({"viewer", "support"}))
        ->capture_default_str();
    // CLI11 runs this only when add was on the command line, so requested tells the caller whether
    // to make an operator or to serve. It holds s by reference, so s has to live until the parse
    // is done.
    add->callback([&s] { s.operatorAdd.requested = true; });
    // The word operator alone is refused, as it names nothing to do.
    operators->require_subcommand(1);
    app.fallthrough();
}

// Parses and checks the flags that go together; on a refusal or --help, the exit code.
std::optional<int> ParseFlags(CLI::App& app, const std::vector<std::string>& args, const ServerSettings& s)
{
    // Holds pointers into the strings of args, which stay valid because args is neither changed
    // nor destroyed during the parse. The first entry is taken as the program name, not as a flag.
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
        // True when exactly one of the two is given: a certificate without a key compares false
        // with true. Throwing inside the try sends this refusal through the same handler as the
        // parser's own errors.
        if (s.tlsCertificateFile.empty() != s.tlsKeyFile.empty())
            throw CLI::ValidationError("--tls-cert and --tls-key", "are given together or not at all");
    } catch (const CLI::ParseError& e) {
        // A request for help arrives here as an exception too: exit prints the help and returns 0,
        // while for an error it prints the message and returns a nonzero code.
        return app.exit(e);
    }
    return std::nullopt;
}

// The service's own settings file first, then what the flags say; the title ids fall back to
// the file's. On a file that cannot be read or no title id at all, the exit code.
std::optional<int> MergeServiceSettings(ServerSettings& s, const FlagValues& v)
{
    // Uses the content folder as parsed, so --content-dir also moves the default settings file.
    const std::filesystem::path file = v.settingsFile.empty() ? std::filesystem::path(s.contentDir) / "settings.json"
                                                              : std::filesystem::path(v.settingsFile);
    std::string error;
    // A missing default file is skipped, and the flags alone then supply the values. A file named
    // by flag goes to the reader even if it does not exist, so that a mistyped path is reported
    // and not ignored.
    if (std::filesystem::exists(file) || !v.settingsFile.empty()) {
        auto values = backend::ReadSettingsFile(file, &error);
        if (!values) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        // Replaces the whole map, so it has to come before the flags are merged in; the other way
        // round their values would be lost.
        s.serviceValues = std::move(*values);
    }
    // An empty value leaves the file's entry alone, so a flag can override an entry but not clear
    // it.
    auto set = [&](std::string_view name, const std::string& value) {
        if (!value.empty()) s.serviceValues[std::string(name)] = value;
    };
    set(backend::kSettingDatabase, v.database);
    set(backend::kSettingTitleFile, v.titleFile);
    set(backend::kSettingGooglePlayKey, v.googleKey);
    set(backend::kSettingAppStoreKey, v.appleKey);
    set(backend::kSettingPackageName, v.packageName);
    // Numbers are stored as text, like the file's values: 8 becomes the string 8.
    if (v.poolSize > 0) set(backend::kSettingMaxConnections, std::to_string(v.poolSize));
    if (v.busyTimeoutMs > 0) set(backend::kSettingBusyTimeoutMs, std::to_string(v.busyTimeoutMs));
    // Zero writes nothing, so a lifetime from the settings file stays in force.
    if (v.sessionLifetimeSeconds > 0) set(backend::kSettingSessionLifetimeSeconds, std::to_string(v.sessionLifetimeSeconds));
    // Read only when no id was given by flag; the two sources are not mixed. The production key
    // comes first because the first id becomes the production title further down when the settings
    // name none.
    if (s.titleIds.empty()) {
        for (const char* key : {"backend.prod_title_id", "backend.stage_title_id"})
            if (auto it = s.serviceValues.find(key); it != s.serviceValues.end() && !it->second.empty())
                s.titleIds.push_back(it->second);
    }
    // Still empty when neither the flags nor the settings gave an id; it also guards the front()
    // call below, which is undefined on an empty vector.
    if (s.titleIds.empty()) {
        std::fprintf(stderr, "No title id is configured: give --title-ids.\n");
        return 2;
    }
    // Accounts made before they had a title belong to the production title: the first served
    // unless the settings name it.
    if (s.serviceValues.find(backend::kSettingProductionTitleId) == s.serviceValues.end())
        s.serviceValues[std::string(backend::kSettingProductionTitleId)] = s.titleIds.front();
    return std::nullopt;
}

// Runs last, so after a refusal the durations in ServerSettings still hold their defaults.
void FinishTimeouts(ServerSettings& s, const FlagValues& v)
{
    s.idleTimeout = std::chrono::milliseconds(v.idleMs);
    s.headerTimeout = std::chrono::milliseconds(v.headerMs);
    s.bodyTimeout = std::chrono::milliseconds(v.bodyMs);
    s.writeTimeout = std::chrono::milliseconds(v.writeMs);
    s.shutdownDeadline = std::chrono::milliseconds(v.shutdownMs);
}

} // namespace

// The result carries an exit code when the process should end at once, either after --help or
// after a refusal. The settings may then be only partly filled, so check exitCode before using
// them.
ParsedServerSettings ParseServerSettings(const std::vector<std::string>& args)
{
    ParsedServerSettings out;
    ServerSettings& s = out.settings;
    CLI::App app{"zephon-backend: the game backend service over HTTP/1.1 (and TLS) with JSON bodies."};
    // front() may not be called on an empty vector, hence the fixed name for that case.
    app.name(args.empty() ? "zephon-backend" : args.front());
    // The flags added below refer to this object and to s, so both have to live until ParseFlags
    // returns.
    FlagValues flags;
    DeclareFlags(app, s, flags);
    DeclareOperatorCommands(app, s);

    // Each later step runs only while there is no exit code, so --help works without a readable
    // settings file. The operator command passes through the same steps and therefore needs a
    // title id as well.
    out.exitCode = ParseFlags(app, args, s);
    if (!out.exitCode) out.exitCode = MergeServiceSettings(s, flags);
    if (!out.exitCode) FinishTimeouts(s, flags);
    return out;
}

} // namespace server
