// Where the sandbox store finds its products, signing keys and saved transactions.
#pragma once

#include <filesystem>
#include <string>

#include "engine/platform/HostSettings.h"

namespace store {

struct StoreSettings {
    // Setting names; relative paths are taken from the content root, except the data directory,
    // which is taken from the working directory.
    static constexpr const char* kProductsFile = "store.products_file";
    static constexpr const char* kGooglePlayKeyFile = "store.google_play.private_key_file";
    static constexpr const char* kAppStoreKeyFile = "store.app_store.private_key_file";
    static constexpr const char* kPackageName = "store.package_name";
    static constexpr const char* kDataDirectory = "store.data_dir";

    std::filesystem::path productsFile;
    std::filesystem::path googlePlayPrivateKeyFile;
    std::filesystem::path appStorePrivateKeyFile;
    std::string packageName; // the app's package name / bundle id; empty: the store does not know the app
    std::filesystem::path dataDirectory;

    // From the host's settings; a setting the host leaves unset is read from settings.json in the
    // content root, and failing that takes the shipped default.
    static StoreSettings FromHost(const engine::HostSettings& host);
};

} // namespace store
