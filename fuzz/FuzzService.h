// A backend service for the fuzz targets: the shipped title and keys, a database in memory, and
// one signed-in player whose session every fuzzed call carries.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/Service.h"
#include "backend/ServiceSettings.h"

namespace fuzz {

inline const std::filesystem::path kContent = ZEPHON_CONTENT_DIR;

struct SignedInService {
    std::unique_ptr<backend::Service> service;
    std::string ticket;
};

inline SignedInService MakeSignedInService()
{
    std::string error;
    auto values = backend::ReadSettingsFile(kContent / "settings.json", &error);
    if (!values) {
        std::cerr << "fuzz: " << error << '\n';
        std::abort();
    }
    (*values)["backend.database"] = ":memory:";
    auto settings = backend::ServiceSettingsFrom(backend::EnvironmentOverLookup(std::move(*values)), kContent,
                                                 std::filesystem::temp_directory_path(), &error);
    auto service = settings ? backend::Service::Create(*settings, &error) : nullptr;
    if (!service) {
        std::cerr << "fuzz: the service did not start: " << error << '\n';
        std::abort();
    }
    const auto login = service->Handle("LoginWithAndroidDeviceID", R"({"AndroidDeviceId":"fuzz-device","CreateAccount":true})", "");
    if (!login.ok()) std::abort();
    std::string ticket = nlohmann::json::parse(login.Body())["SessionTicket"];
    return {std::move(service), std::move(ticket)};
}

} // namespace fuzz
