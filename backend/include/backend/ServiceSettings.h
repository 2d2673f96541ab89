// Where the service keeps its data and which keys and names it trusts, from configuration.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

// Setting names, as they appear in the settings file (environment: ZEPHON_BACKEND_...).
inline constexpr std::string_view kSettingDatabase = "backend.database";
inline constexpr std::string_view kSettingTitleFile = "backend.title_file";
inline constexpr std::string_view kSettingGooglePlayKey = "backend.google_play.public_key_file";
inline constexpr std::string_view kSettingAppStoreKey = "backend.app_store.public_key_file";
inline constexpr std::string_view kSettingPackageName = "backend.package_name";
inline constexpr std::string_view kSettingBusyTimeoutMs = "backend.busy_timeout_ms";
inline constexpr std::string_view kSettingStatementTimeoutMs = "backend.statement_timeout_ms";
inline constexpr std::string_view kSettingMaxConnections = "backend.max_connections";
inline constexpr std::string_view kSettingSessionLifetimeSeconds = "backend.session_lifetime_seconds";
inline constexpr std::string_view kSettingSessionsPerAccount = "backend.sessions_per_account";
inline constexpr std::string_view kSettingRecoveryAttempts = "backend.recovery.attempts";
inline constexpr std::string_view kSettingRecoveryWindowSeconds = "backend.recovery.window_seconds";
inline constexpr std::string_view kSettingRecoveryAttemptsPerAddress = "backend.recovery.attempts_per_address";
inline constexpr std::string_view kSettingProductionTitleId = "backend.prod_title_id";

// Used when the settings name no title file: the title file shipped with the content.
inline constexpr std::string_view kDefaultTitleFile = "title/catalog.json";
inline constexpr int kDefaultBusyTimeoutMs = 5000;
inline constexpr int kDefaultStatementTimeoutMs = 10000;
inline constexpr int kDefaultMaxConnections = 8;
inline constexpr int kDefaultSessionLifetimeSeconds = 24 * 60 * 60;
// A player signing in on a few phones keeps them all; older tickets than these are dropped.
inline constexpr int kDefaultSessionsPerAccount = 5;
// Wrong recovery codes one account may try in a window, and all callers from one address (more:
// players behind one carrier's address share it).
inline constexpr int kDefaultRecoveryAttempts = 5;
inline constexpr int kDefaultRecoveryAttemptsPerAddress = 20;
inline constexpr int kDefaultRecoveryWindowSeconds = 15 * 60;

// Milliseconds since the Unix epoch.
using ServiceClock = std::function<std::int64_t()>;
// A uniform whole number in [0, count): the bot's draws in a refereed match.
using MatchDraw = std::function<int(int count)>;

struct ServiceSettings {
    // Where the data lives: an SQLite file path (also as "sqlite:PATH"; ":memory:" for a
    // database that ends with the service) or a PostgreSQL URL ("postgresql://user@host/db",
    // several hosts with target_session_attrs=read-write for failover).
    std::string databaseUrl;
    std::filesystem::path titleFile;
    std::filesystem::path googlePlayPublicKeyFile;
    std::filesystem::path appStorePublicKeyFile;
    // The package name (Android) and bundle id (iOS) a receipt must carry.
    std::string packageName;
    // How long a call waits for another writer (SQLite), for a free pooled connection, or for
    // the database server to answer a connection attempt, before it answers ServiceUnavailable.
    int busyTimeoutMs = kDefaultBusyTimeoutMs;
    // How long one statement may run on the database server (PostgreSQL), and, a second more,
    // how long the service waits for any answer from it before it takes the server as lost and
    // answers ServiceUnavailable: a frozen server must not hold calls for ever.
    int statementTimeoutMs = kDefaultStatementTimeoutMs;
    // The pool's size: at most this many connections to the database at once.
    int maxConnections = kDefaultMaxConnections;
    // How long a session ticket is honoured after its sign-in.
    int sessionLifetimeSeconds = kDefaultSessionLifetimeSeconds;
    int sessionsPerAccount = kDefaultSessionsPerAccount;
    int recoveryAttempts = kDefaultRecoveryAttempts;
    int recoveryAttemptsPerAddress = kDefaultRecoveryAttemptsPerAddress;
    int recoveryWindowSeconds = kDefaultRecoveryWindowSeconds;
    // The title a call without a title id is made under, and the one every account made before
    // accounts had a title is given.
    std::string productionTitleId;
    // The service's time; empty: the system clock. Tests set one they can move.
    ServiceClock clock;
    // The bot's draws, which no client sees before it has sent its move; empty: the system's
    // secure random source. Tests set one that decides who wins.
    MatchDraw matchDraw;
};

// Looks a setting up by name; nullopt when it is not set.
using SettingLookup = std::function<std::optional<std::string>(std::string_view name)>;

// Fills the settings from named values. Relative key and title files resolve against the
// content root, a relative SQLite database file against the data directory. Nullopt with a message
// when a required setting is missing or a number is malformed.
std::optional<ServiceSettings> ServiceSettingsFrom(const SettingLookup& lookup,
                                                   const std::filesystem::path& contentRoot,
                                                   const std::filesystem::path& dataDirectory,
                                                   std::string* error);

// Reads a flat JSON settings file ({"name": "value", ...}); nullopt with a message when it
// cannot be read. Non-string values are kept as their JSON text.
std::optional<std::map<std::string, std::string, std::less<>>> ReadSettingsFile(const std::filesystem::path& file,
                                                                                std::string* error);

// A lookup over values where an environment variable ZEPHON_<NAME> (upper case, dots as
// underscores) takes precedence.
SettingLookup EnvironmentOverLookup(std::map<std::string, std::string, std::less<>> values);

} // namespace backend
