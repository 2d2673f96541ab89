// Plays an automation script against a running engine: taps and drags as a player would,
// game time stepped a frame at a time, checks that stop the run at the first failure.
#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "player/automation/Script.h"

namespace engine {
class Engine;
}

namespace player {

class DialogLayer;

struct ScriptHost {
    engine::Engine& engine;
    // One frame of game time (the runner's fixed 1/60 s), drawn; false when the host must stop
    // (the window was closed).
    std::function<bool()> stepFrame;
    // Saves the current picture as the named PNG; an error message on failure.
    std::function<std::optional<std::string>(const std::string& name)> screenshot;
    DialogLayer* dialog = nullptr;
    float frameStep = 1.0f / 60.0f;
    // Where print_tree writes; null: standard output.
    std::ostream* out = nullptr;
    // Closes the game and starts it again with another device id, on a new engine; null with a
    // message when it can't. Empty: this host can't restart.
    std::function<engine::Engine*(const std::string& deviceId, std::string* error)> restart;
    // The layout's problems in the current frame (see LayoutCheck.h); unset: not checked here.
    std::function<std::vector<std::string>()> checkLayout;
    // The wall clock. When set, a wait_until step gives up only once its time limit has also
    // passed on it: game time off-screen runs far faster than a real server answers. Unset: game
    // time alone.
    std::function<std::chrono::steady_clock::time_point()> clock;
    // Every clip the running game asked to play, in order; unset: sounds are not checked here.
    std::function<const std::vector<std::string>&()> soundsPlayed;
    // The volume the clip loops at now; none when nothing loops it.
    std::function<std::optional<float>(const std::string& clip)> loopVolume;
};

struct ScriptResult {
    bool ok = true;
    int line = 0;
    std::string step; // the failing line as written
    std::string saw;  // what the check found instead
    int stepsRun = 0;
};

ScriptResult RunScript(const std::vector<ScriptStep>& steps, ScriptHost& host);
// "script line 12: expect_text Canvas/Title Play: the text was \"Sign in\"".
std::string DescribeFailure(const ScriptResult& result);

} // namespace player
