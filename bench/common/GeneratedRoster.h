// A copy of the shipped content with a roster grown to many characters, for the benchmarks that
// weigh what grows with the roster.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

namespace bench {

// A copy of the shipped content whose roster holds `characters` playable characters.
inline bool WriteRoster(const std::filesystem::path& shipped, const std::filesystem::path& into, int characters)
{
    std::error_code ec;
    std::filesystem::copy(shipped, into, std::filesystem::copy_options::recursive, ec);
    if (ec) return false;
    std::ifstream in(shipped / "Character" / "VOLTARA.json");
    const nlohmann::json model = nlohmann::json::parse(in, nullptr, false);
    if (model.is_discarded()) return false;
    int shippedCharacters = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shipped / "Character")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream file(entry.path());
        const auto j = nlohmann::json::parse(file, nullptr, false);
        if (!j.is_discarded() && j.value("itemType", "") == "CHARACTER") ++shippedCharacters;
    }
    for (int i = shippedCharacters; i < characters; ++i) {
        nlohmann::json c = model;
        const std::string id = "GENERATED_" + std::to_string(i);
        c["charID"] = id;
        c["charName"] = "Generated " + std::to_string(i);
        c["order"] = 100 + i;
        c["characterPoses"] = nlohmann::json::array();
        std::ofstream(into / "Character" / (id + ".json")) << c.dump(2);
    }
    return true;
}

} // namespace bench
