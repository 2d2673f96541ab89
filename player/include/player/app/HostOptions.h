// The host's command line: what it runs, where, and how it presents itself to the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/HostSettings.h"

namespace player {

struct HostOptions {
    engine::RuntimePlatform platform = engine::RuntimePlatform::Android; // so sign-in is offered
    std::string deviceId;      // empty: the stable one kept in the data directory
    std::string dataDir;       // empty: $XDG_DATA_HOME/zephon-arena (or ~/.local/share/...)
    std::string backend = "embedded"; // or the URL of an online backend
    std::string backendCa;     // PEM authorities for an https backend; empty: the system's
    std::string titleId;       // empty: the title id of the settings file
    std::optional<std::uint64_t> seed;
    std::string profile = "game"; // "game" or "prototype"
    std::string script;        // an automation script to run, then exit
    bool offscreen = false;
    std::string screenshotDir = "screenshots";
    std::string contentDir = ZEPHON_CONTENT_DIR;
    std::string font;          // empty: the first installed font of the usual ones
    int width = 450;
    int height = 800;
};

struct ParsedOptions {
    HostOptions options;
    // Set when the program should stop at once (help shown, or a bad argument): its exit code.
    std::optional<int> exitCode;
};

ParsedOptions ParseHostOptions(int argc, char** argv);
// The same from a list of arguments (the program name first), for tests.
ParsedOptions ParseHostOptions(const std::vector<std::string>& args);

} // namespace player
