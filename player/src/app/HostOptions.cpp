// Command-line parsing with help text, through CLI11.
#include "player/app/HostOptions.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include <CLI/CLI.hpp>

#include "player/automation/Script.h"

namespace player {
namespace {

// The returned text is CLI11's verdict: empty accepts the value, and anything else is the error
// shown to the player. The second argument is what the help prints for the value's type.
CLI::Validator BackendChoice()
{
    return CLI::Validator(
        [](std::string& value) -> std::string {
            if (value == "embedded" || value.starts_with("http://") || value.starts_with("https://")) return {};
            return "must be embedded or an http:// or https:// URL";
        },
        "embedded|URL");
}

// What a script's own options line may set: how the game starts, never where it reads or writes;
// a backend only on this machine (a script that plays against servers that can't be reached).
std::optional<std::string> RefusedInScript(const std::string& name, const std::string& value)
{
    // An empty result means the option is allowed. These four pass with whatever value they carry,
    // which the parser's own checks judge later.
    for (const char* allowed : {"--seed", "--profile", "--prototype", "--platform"})
        if (name == allowed) return std::nullopt;
    if (name == "--backend" && value.starts_with("http://127.0.0.1:")) return std::nullopt;
    return "a script's options line can't set " + name + (name == "--backend" ? " beyond http://127.0.0.1" : "");
}

// The command line with the script's own options put first, so the command line's win; an error
// message when the script names an option it may not set.
std::optional<std::string> WithScriptOptions(std::vector<std::string>& args, const std::string& script)
{
    std::ifstream in(script, std::ios::binary);
    if (!in) return std::nullopt; // the --script check reports it
    std::ostringstream text;
    text << in.rdbuf();
    const std::vector<std::string> words = ScriptOptions(text.str());
    // All words are checked before args changes, so one refused option leaves the command line as
    // it was.
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // This also catches a value given to a flag: in "--prototype yes", yes is not consumed
        // below and arrives here as a word of its own.
        if (!word.starts_with("--")) return script + ": unexpected word in the options line: " + word;
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        std::string value;
        // A value follows the equals sign or is the next word, which is then skipped. With "--seed
        // 7 --prototype", 7 goes to --seed and the loop resumes at --prototype.
        if (equals != std::string::npos) value = word.substr(equals + 1);
        else if (name != "--prototype" && i + 1 < words.size()) value = words[++i];
        if (const auto refused = RefusedInScript(name, value)) return script + ": " + *refused;
    }
    // The words go in after the program name, which the parser skips. "zephon --script a.zs --seed
    // 5" with a script's "--seed 7" becomes "zephon --seed 7 --script a.zs --seed 5", and the last
    // seed, 5, is kept.
    args.insert(args.begin() + (args.empty() ? 0 : 1), words.begin(), words.end());
    return std::nullopt;
}

ParsedOptions ParseCommandLine(const std::vector<std::string>& args)
{
    ParsedOptions out;
    // Options bind to this reference, so parsing writes straight into out, and those not given
    // keep their defaults.
    HostOptions& o = out.options;
    CLI::App app{"Zephon Arena: play the game in a window, or run an automation script with or without one."};
    app.name(args.empty() ? "zephon" : args.front());
    // A script's options line comes first; the command line's own, after it, win.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

    // Set before the option is added, because capture_default_str copies the current value into
    // the help.
    std::string platform = "android";
    app.add_option("--platform", platform, "The phone platform the game believes it runs on")
        ->check(CLI::IsMember({"android", "ios", "other"}, CLI::ignore_case))
        ->capture_default_str();
    app.add_option("--device-id", o.deviceId,
                   "Device id to sign in with (default: a stable generated one kept in the data directory)");
    app.add_option("--data-dir", o.dataDir,
                   "Where the device id, the embedded backend's database and the store's open purchases live (default: $XDG_DATA_HOME/zephon-arena)");
    app.add_option("--backend", o.backend, "Game backend: embedded, or the URL of a zephon-backend (http://host:port, https://...)")
        ->check(BackendChoice())
        ->capture_default_str();
    app.add_option("--backend-ca", o.backendCa, "Certificate authorities (PEM) to verify an https backend with (default: the system's)")
        ->check(CLI::ExistingFile);
    app.add_option("--title-id", o.titleId, "Backend title id (default: the game's own, from the settings file)");
    app.add_option("--seed", o.seed, "Seed of the game's random numbers");
    app.add_option("--profile", o.profile, "Build profile: the game, or the prototype arena")
        ->check(CLI::IsMember({"game", "prototype"}))
        ->capture_default_str();
    app.add_flag_function(
        "--prototype", [&o](std::int64_t) { o.profile = "prototype"; }, "Same as --profile prototype");
    app.add_option("--script", o.script, "Run this automation script (game time at 1/60 s a frame), then exit")
        ->check(CLI::ExistingFile);
    app.add_flag("--offscreen", o.offscreen, "Draw into memory, no window (needs no display)");
    app.add_option("--screenshot-dir", o.screenshotDir, "Where a script's screenshots go")->capture_default_str();
    app.add_option("--content-dir", o.contentDir, "The game's content folder")->capture_default_str();
    app.add_option("--font", o.font, "TrueType font for texts (default: an installed DejaVu Sans)");
    // Both ends of the range are accepted.
    app.add_option("--width", o.width, "Window width in pixels")->check(CLI::Range(120, 4096))->capture_default_str();
    app.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(120, 4096))->capture_default_str();

    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& e) {
        // exit prints the help or the error and returns the code. Asking for help lands here too,
        // with code 0, so callers must test whether exitCode is set, not whether it is nonzero.
        out.exitCode = app.exit(e);
        return out;
    }
    // A name the lookup doesn't know falls back to Android.
    o.platform = engine::ParseRuntimePlatform(CLI::detail::to_lower(platform)).value_or(engine::RuntimePlatform::Android);
    return out;
}

} // namespace

ParsedOptions ParseHostOptions(int argc, char** argv)
{
    std::vector<std::string> args(argv, argv + argc);
    return ParseHostOptions(args);
}

// Parses twice when there is a script: once to find its path, then again with its options line
// added.
ParsedOptions ParseHostOptions(const std::vector<std::string>& commandLine)
{
    std::vector<std::string> args = commandLine;
    ParsedOptions out = ParseCommandLine(args);
    // Help or a bad command line ends here, before the script is opened.
    if (out.exitCode || out.options.script.empty()) return out;
    if (const auto error = WithScriptOptions(args, out.options.script)) {
        std::cerr << *error << '\n';
        out.exitCode = 2;
        return out;
    }
    // This pass starts from fresh options, so nothing lingers from the first, and bad values in
    // the script's line are reported here.
    return ParseCommandLine(args);
}

} // namespace player
