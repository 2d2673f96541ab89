// Settings lookup: host first, then the content's settings.json, then the shipped defaults.
#include "store/StoreSettings.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace store {
namespace {

// Resolves each store setting by trying the host, then the content's settings.json, then a
// built-in default. A missing or unusable settings file counts as an empty object, so FromHost
// still returns a full set of settings.
nlohmann::json ReadContentSettings(const std::filesystem::path& contentRoot)
{
    std::ifstream in(contentRoot / "settings.json");
    if (!in) return nlohmann::json::object();
    // With exceptions off, a syntax error gives a discarded value, which is not an object and so
    // ends as the empty one below.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    return doc.is_object() ? doc : nlohmann::json::object();
}

} // namespace

StoreSettings StoreSettings::FromHost(const engine::HostSettings& host)
{
    const std::filesystem::path root = host.contentRoot;
    const nlohmann::json content = ReadContentSettings(root);
    auto get = [&](const char* name, const char* fallback) {
        std::string value = host.Get(name);
        // An empty host value counts as unset. A value in the file that is not a string falls
        // through to the default.
        if (value.empty()) {
            auto it = content.find(name);
            value = it != content.end() && it->is_string() ? it->get<std::string>() : fallback;
        }
        return value;
    };
    auto underRoot = [&](const std::string& value) {
        const std::filesystem::path p = value;
        return p.is_absolute() ? p : root / p;
    };

    StoreSettings s;
    s.productsFile = underRoot(get(kProductsFile, "store/sandbox_products.json"));
    s.googlePlayPrivateKeyFile = underRoot(get(kGooglePlayKeyFile, "keys/sandbox-store-private.pem"));
    s.appStorePrivateKeyFile = underRoot(get(kAppStoreKeyFile, "keys/sandbox-store-private.pem"));
    s.packageName = get(kPackageName, "com.zephonarena.game");
    // Kept as given, not placed under the content root as the file paths above are.
    s.dataDirectory = get(kDataDirectory, "zephon-store");
    return s;
}

} // namespace store
