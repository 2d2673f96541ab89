// Filling the service's settings from configuration.
#include "backend/ServiceSettings.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Database.h"

namespace backend {
namespace {

// Turns named text settings into one ServiceSettings, or into a message naming what was wrong. A
// lookup built by EnvironmentOverLookup over the values from ReadSettingsFile can supply the
// names; ServiceSettingsFrom asks it for them one by one and stops at the first fault, so a caller
// gets complete settings or none. Relative paths hang on two bases: a database file on the data
// directory, the title and key files on the content root. An empty base leaves a relative path as
// written.
std::filesystem::path Resolve(const std::filesystem::path& base, const std::string& value)
{
    std::filesystem::path p(value);
    return p.is_absolute() || base.empty() ? p : base / p;
}

// An absent setting counts as success and leaves out untouched, so the default already in
// ServiceSettings stands. Text that is present but unusable is an error rather than a reason to
// fall back to that default.
bool ReadPositive(const SettingLookup& lookup, std::string_view name, int& out, std::string* error)
{
    auto text = lookup(name);
    if (!text) return true;
    int value = 0;
    // from_chars stops at the first character that is no digit, so the end must be checked too:
    // "30s" parses as 30 but leaves "s" over and is refused. Empty text, a leading space and a
    // number too big for int are refused as well.
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || end != text->data() + text->size() || value <= 0) {
        if (error) *error = "setting " + std::string(name) + " must be a positive whole number, not \"" + *text + "\"";
        return false;
    }
    out = value;
    return true;
}

} // namespace

std::optional<ServiceSettings> ServiceSettingsFrom(const SettingLookup& lookup,
                                                   const std::filesystem::path& contentRoot,
                                                   const std::filesystem::path& dataDirectory,
                                                   std::string* error)
{
    auto required = [&](std::string_view name) -> std::optional<std::string> {
        auto value = lookup(name);
        // A setting present but empty counts as not set.
        if (!value || value->empty()) {
            if (error) *error = "setting " + std::string(name) + " is not set";
            return std::nullopt;
        }
        return value;
    };

    ServiceSettings s;
    auto database = required(kSettingDatabase);
    if (!database) return std::nullopt;
    std::string why;
    auto target = db::ParseDatabaseUrl(*database, &why);
    if (!target) {
        if (error) *error = "setting " + std::string(kSettingDatabase) + ": " + why;
        return std::nullopt;
    }
    // An SQLite file becomes a bare path under the data directory, so it does not depend on the
    // working directory. An in-memory database has no path to resolve, and for another engine the
    // URL is passed on exactly as configured.
    const bool file = target->engine == db::Engine::Sqlite && target->location != ":memory:";
    s.databaseUrl = file ? Resolve(dataDirectory, target->location).string() : *database;

    auto title = lookup(kSettingTitleFile);
    s.titleFile = Resolve(contentRoot, title && !title->empty() ? *title : std::string(kDefaultTitleFile));

    auto googleKey = required(kSettingGooglePlayKey);
    if (!googleKey) return std::nullopt;
    s.googlePlayPublicKeyFile = Resolve(contentRoot, *googleKey);
    auto appleKey = required(kSettingAppStoreKey);
    if (!appleKey) return std::nullopt;
    s.appStorePublicKeyFile = Resolve(contentRoot, *appleKey);
    auto package = required(kSettingPackageName);
    if (!package) return std::nullopt;
    s.packageName = *package;

    if (!ReadPositive(lookup, kSettingBusyTimeoutMs, s.busyTimeoutMs, error)) return std::nullopt;
    if (!ReadPositive(lookup, kSettingStatementTimeoutMs, s.statementTimeoutMs, error)) return std::nullopt;
    if (!ReadPositive(lookup, kSettingMaxConnections, s.maxConnections, error)) return std::nullopt;
    if (!ReadPositive(lookup, kSettingSessionLifetimeSeconds, s.sessionLifetimeSeconds, error)) return std::nullopt;
    if (!ReadPositive(lookup, kSettingSessionsPerAccount, s.sessionsPerAccount, error)) return std::nullopt;
    if (!ReadPositive(lookup, kSettingRecoveryAttempts, s.recoveryAttempts, error)) return std::nullopt;
    if (!ReadPositive(lookup, kSettingRecoveryWindowSeconds, s.recoveryWindowSeconds, error)) return std::nullopt;
    if (!ReadPositive(lookup, kSettingRecoveryAttemptsPerAddress, s.recoveryAttemptsPerAddress, error)) return std::nullopt;
    if (auto production = lookup(kSettingProductionTitleId)) s.productionTitleId = *production;
    return s;
}

std::optional<std::map<std::string, std::string, std::less<>>> ReadSettingsFile(const std::filesystem::path& file,
                                                                                std::string* error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open the settings file " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        const auto json = nlohmann::json::parse(text.str());
        if (!json.is_object()) {
            if (error) *error = file.string() + ": expected a JSON object of settings";
            return std::nullopt;
        }
        std::map<std::string, std::string, std::less<>> values;
        // Strings are taken without their JSON quotes; other values keep their JSON text, so 30
        // and "30" both become the text 30 that ReadPositive can parse.
        for (auto it = json.begin(); it != json.end(); ++it)
            values[it.key()] = it->is_string() ? it->get<std::string>() : it->dump();
        return values;
    } catch (const std::exception& e) {
        if (error) *error = file.string() + ": " + e.what();
        return std::nullopt;
    }
}

// The environment is read at each lookup and wins over the given values. The name a.bC is sought
// as ZEPHON_A_BC. A variable set to nothing still wins: its empty text hides the file's value, and
// a required setting then counts as not set.
SettingLookup EnvironmentOverLookup(std::map<std::string, std::string, std::less<>> values)
{
    return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
        std::string env = "ZEPHON_";
        for (char c : name) env += c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (const char* value = std::getenv(env.c_str())) return std::string(value);
        if (auto it = values.find(name); it != values.end()) return it->second;
        return std::nullopt;
    };
}

} // namespace backend
