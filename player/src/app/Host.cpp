// The host's two ways to run: the player's real-time loop, and a script in game time.
#include "player/app/Host.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "player/app/HostSetup.h"
#include "player/app/QuitPrompt.h"
#include "player/audio/MixerAudioOutput.h"
#include "player/automation/Script.h"
#include "player/automation/ScriptRunner.h"
#include "player/input/PointerInput.h"
#include "player/render/CanvasSpace.h"
#include "player/render/LayoutCheck.h"
#include "player/render/RenderTarget.h"
#include "player/render/SceneRenderer.h"

namespace player {
namespace {

constexpr float kScriptFrameStep = 1.0f / 60.0f;
// Off-screen nobody watches the frames in between: a picture every second of game time keeps
// the drawing itself tried in every scene a script passes through, and screenshots and photos
// are always drawn fresh.
constexpr long kOffscreenDrawEvery = 60;
constexpr float kLongestFrame = 0.1f; // a stalled window must not make game time leap
const char* const kWindowTitle = "Zephon Arena";

void PrintNoDisplay()
{
    std::cerr << "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set), so no window can open.\n"
                 "Play the game headless with scripts/run.sh --headless, or draw off-screen with --offscreen "
                 "(for example: zephon --offscreen --script tests/player/scripts/<script>.zs).\n";
}

std::optional<std::string> ReadFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return "could not read " + path;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return std::nullopt;
}

// The script's steps, read before anything opens so that a broken one costs nothing; an
// exit code when it can't be read or parsed. No script: no steps.
std::optional<int> ReadScript(const std::string& path, std::vector<ScriptStep>& steps)
{
    if (path.empty()) return std::nullopt;
    std::string text;
    if (auto error = ReadFile(path, text)) {
        std::cerr << *error << '\n';
        return Host::kExitScriptFailed;
    }
    ParsedScript parsed = ParseScript(text);
    if (parsed.error) {
        std::cerr << path << ": " << *parsed.error << '\n';
        return Host::kExitScriptFailed;
    }
    steps = std::move(parsed.steps);
    return std::nullopt;
}

// The window or the off-screen picture; null (with the reason printed) when neither opens.
std::unique_ptr<RenderTarget> OpenTarget(const HostOptions& options)
{
    std::string error;
    std::unique_ptr<RenderTarget> target = options.offscreen ? RenderTarget::Offscreen(options.width, options.height, &error)
                                                             : RenderTarget::Window(kWindowTitle, options.width, options.height, &error);
    if (!target) {
        std::cerr << error << '\n';
        if (!options.offscreen) PrintNoDisplay();
    }
    return target;
}

// The engine's settings from the options, with what was wrong in them printed.
engine::HostSettings SettingsFor(const HostOptions& options)
{
    std::vector<std::string> warnings;
    engine::HostSettings settings = MakeHostSettings(options, warnings);
    for (const auto& w : warnings) std::cerr << w << '\n';
    return settings;
}

// One sitting at the host: the renderer and the game on its engine, which a script may close
// and start again with another device id, as if on a second phone.
class Sitting {
public:
    Sitting(const HostOptions& options, const HostGame& game, DialogLayer& dialog, RenderTarget& target)
        : options_(options)
        , game_(game)
        , dialog_(dialog)
        , target_(target)
        , settings_(SettingsFor(options))
        , renderer_(target.renderer(), options.contentDir, options.font)
        , offscreen_(!target.window())
    {
        if (!renderer_.text().ready()) std::cerr << "No font found: texts are not drawn (pass --font FILE)\n";
        renderer_.AddOverlay(dialog_);
        renderer_.AddOverlay(quitPrompt_);
        StartGame({});
    }
    ~Sitting() { StopGame(); }
    Sitting(const Sitting&) = delete;
    Sitting& operator=(const Sitting&) = delete;

    // Plays the steps in game time; the host's exit code.
    int PlayScript(const std::vector<ScriptStep>& steps);
    // Lets the player play in real time until the window closes.
    void PlayRealTime();

private:
    engine::Engine& StartGame(const std::string& deviceId);
    void StopGame();
    void FitScreen();
    void PumpEvents();
    // An event while the quit question is open; true when the question took it.
    bool AnswerQuitPrompt(const SDL_Event& e, float ratio);
    // One frame of game time for a script, drawn; false once the window was closed.
    bool StepScriptFrame();
    std::optional<std::string> Screenshot(const std::string& name, int& saved);

    const HostOptions& options_;
    const HostGame& game_;
    DialogLayer& dialog_;
    RenderTarget& target_;
    const engine::HostSettings settings_;
    // The game's own log lines, as the headless runner prints them.
    engine::ConsoleLogSink console_;
    SceneRenderer renderer_;
    const bool offscreen_;
    std::unique_ptr<engine::Engine> running_;
    std::unique_ptr<PointerInput> input_;
    MixerAudioOutput* speakers_ = nullptr; // the running engine's
    // Esc asks before the window closes; closing the window itself does not ask.
    QuitPrompt quitPrompt_;
    bool quit_ = false;
};

void Sitting::FitScreen()
{
    const SDL_Point size = renderer_.OutputSize();
    input_->SetScreenSize(static_cast<float>(size.x), static_cast<float>(size.y));
    ApplyScreenSize(*running_, static_cast<float>(size.x), static_cast<float>(size.y));
}

engine::Engine& Sitting::StartGame(const std::string& deviceId)
{
    engine::HostSettings phone = settings_;
    if (!deviceId.empty()) phone.deviceUniqueIdentifier = deviceId;
    running_ = std::make_unique<engine::Engine>(std::move(phone), game_.profile);
    engine::Engine& engine = *running_;
    engine.log().AddSink(console_);
    if (options_.seed) engine.random().Seed(*options_.seed);
    auto output = std::make_unique<MixerAudioOutput>(options_.contentDir);
    speakers_ = output.get();
    engine.SetAudioOutput(std::move(output));
    // The game's photos: the frame drawn as it stands, written as a PNG.
    engine.frameCapture().SetSaver([this, &engine](const std::filesystem::path& file) -> std::optional<std::string> {
        renderer_.Render(engine);
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        return target_.SavePng(file);
    });
    engine.SetRenderer([this, &engine] {
        // A scene loaded during this frame has canvases the frame's start did not fit yet.
        FitScreen();
        if (engine.frameCapture().pending()) engine.frameCapture().SavePending();
        else if (!offscreen_ || engine.frameCount() % kOffscreenDrawEvery == 0) renderer_.Render(engine);
    });
    input_ = std::make_unique<PointerInput>(engine, &dialog_);
    if (game_.install) game_.install(engine, engine.services());
    FitScreen();
    engine.Boot();
    return engine;
}

void Sitting::StopGame()
{
    running_->SetRenderer({});
    running_->frameCapture().SetSaver({});
    running_->log().RemoveSink(console_);
    input_.reset();
    speakers_ = nullptr;
    running_.reset();
}

void Sitting::PumpEvents()
{
    SDL_Event e;
    const float ratio = target_.PixelRatio();
    while (SDL_PollEvent(&e)) {
        if (quitPrompt_.open() && AnswerQuitPrompt(e, ratio)) continue;
        switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) input_->Press({e.button.x * ratio, e.button.y * ratio});
            break;
        case SDL_MOUSEMOTION: input_->Move({e.motion.x * ratio, e.motion.y * ratio}); break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) input_->Release({e.button.x * ratio, e.button.y * ratio});
            break;
        case SDL_TEXTINPUT: input_->Text(e.text.text); break;
        case SDL_RENDER_TARGETS_RESET: renderer_.TargetsLost(); break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_ESCAPE) quitPrompt_.Open();
            else if (e.key.keysym.sym == SDLK_BACKSPACE) input_->Backspace();
            else if (e.key.keysym.sym < 128) input_->Key(static_cast<char>(e.key.keysym.sym));
            break;
        default: break;
        }
    }
}

bool Sitting::AnswerQuitPrompt(const SDL_Event& e, float ratio)
{
    QuitPrompt::Answer answer = QuitPrompt::Answer::None;
    switch (e.type) {
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
            const SDL_Point size = renderer_.OutputSize();
            answer = quitPrompt_.Tap({e.button.x * ratio, e.button.y * ratio}, size.x, size.y);
        }
        break;
    case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE) answer = quitPrompt_.Escape();
        else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
            answer = QuitPrompt::Answer::Quit;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEMOTION:
    case SDL_TEXTINPUT: break; // the question is modal: the game beneath hears nothing
    default: return false;
    }
    if (answer == QuitPrompt::Answer::Quit) quit_ = true;
    return true;
}

bool Sitting::StepScriptFrame()
{
    if (target_.window()) PumpEvents();
    if (quit_) return false;
    FitScreen();
    dialog_.Update();
    running_->Step(kScriptFrameStep);
    target_.Present();
    return true;
}

std::optional<std::string> Sitting::Screenshot(const std::string& name, int& saved)
{
    FitScreen();
    renderer_.Render(*running_); // the picture of the frame just stepped
    const std::string file = name.ends_with(".png") ? name : name + ".png";
    auto error = target_.SavePng(std::filesystem::path(options_.screenshotDir) / file);
    if (!error) ++saved;
    return error;
}

int Sitting::PlayScript(const std::vector<ScriptStep>& steps)
{
    int screenshots = 0;
    ScriptHost host{*running_, {}, {}, &dialog_, kScriptFrameStep};
    host.restart = [this](const std::string& deviceId, std::string* error) -> engine::Engine* {
        if (deviceId.empty()) {
            if (error) *error = "no device id to start with";
            return nullptr;
        }
        StopGame();
        return &StartGame(deviceId);
    };
    host.stepFrame = [this] { return StepScriptFrame(); };
    host.screenshot = [this, &screenshots](const std::string& name) { return Screenshot(name, screenshots); };
    host.checkLayout = [this] {
        FitScreen();
        renderer_.Render(*running_); // where the models stand in the frame just stepped
        const SDL_Point size = renderer_.OutputSize();
        return CheckLayout(*running_, renderer_.text(), static_cast<float>(size.x), static_cast<float>(size.y),
            renderer_.world().lastModels());
    };
    host.clock = [] { return std::chrono::steady_clock::now(); };
    host.soundsPlayed = [this]() -> const std::vector<std::string>& { return speakers_->played(); };
    host.loopVolume = [this](const std::string& clip) { return speakers_->LoopVolume(clip); };
    if (steps.empty()) std::cerr << "Nothing to run off-screen without --script; drawing one frame.\n";
    host.stepFrame();
    const ScriptResult result = RunScript(steps, host);
    int exitCode = Host::kExitOk;
    if (!result.ok) {
        std::cerr << DescribeFailure(result) << '\n';
        exitCode = Host::kExitScriptFailed;
    } else if (!steps.empty()) {
        std::cout << "Script passed: " << result.stepsRun << " steps\n";
    }
    if (screenshots > 0)
        std::cout << "Screenshots (" << screenshots << ") saved in "
                  << std::filesystem::absolute(options_.screenshotDir).lexically_normal().string() << '\n';
    return exitCode;
}

void Sitting::PlayRealTime()
{
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!quit_) {
        PumpEvents();
        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt = std::clamp(static_cast<float>((now - last) / frequency), 0.0f, kLongestFrame);
        last = now;
        FitScreen();
        dialog_.Update();
        running_->Step(dt);
        target_.Present();
        if (dt < 1.0f / 120.0f) SDL_Delay(4); // without vsync, don't spin the processor
    }
}

} // namespace

int Host::Run(HostGame game)
{
    std::vector<ScriptStep> steps;
    if (const auto failed = ReadScript(options_.script, steps)) return *failed;
    if (!options_.offscreen && !DisplayAvailable()) {
        PrintNoDisplay();
        return kExitNoDisplay;
    }
    if (SDL_Init(0) != 0) {
        std::cerr << "SDL could not start: " << SDL_GetError() << '\n';
        return kExitNoDisplay;
    }
    IMG_Init(IMG_INIT_PNG);
    int exitCode = kExitNoDisplay;
    if (std::unique_ptr<RenderTarget> target = OpenTarget(options_)) {
        Sitting sitting(options_, game, dialog_, *target);
        if (!options_.script.empty() || options_.offscreen) {
            exitCode = sitting.PlayScript(steps);
        } else {
            sitting.PlayRealTime();
            exitCode = kExitOk;
        }
    }
    IMG_Quit();
    SDL_Quit();
    return exitCode;
}

} // namespace player
