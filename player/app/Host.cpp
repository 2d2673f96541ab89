// The host's two ways to run: the player's real-time loop, and a script in game time.
#include "player/app/Host.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "player/app/HostSetup.h"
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

// Scripts and off-screen runs step by this much, however long a frame really takes, so a script
// sees the same frame times on a slow or a fast machine: one second of game time is 60 steps.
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

// Returns nothing on success and a message on failure, so callers test the result as an error; out
// is written only once the file has been opened. Binary mode leaves line ends as they are, and the
// script parser trims a stray carriage return itself.
std::optional<std::string> ReadFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return "could not read " + path;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return std::nullopt;
}

} // namespace

// Goes through script, display, SDL and render target in turn and returns at the first that fails.
// Both modes then share startGame, stopGame and fitScreen and differ in who drives the steps:
// RunScript through the ScriptHost callbacks, or the real-time loop.
int Host::Run(HostGame game)
{
    // A script is read before anything opens, so a broken one costs nothing.
    std::vector<ScriptStep> steps;
    if (!options_.script.empty()) {
        std::string text;
        if (auto error = ReadFile(options_.script, text)) {
            std::cerr << *error << '\n';
            return kExitScriptFailed;
        }
        ParsedScript parsed = ParseScript(text);
        if (parsed.error) {
            std::cerr << options_.script << ": " << *parsed.error << '\n';
            return kExitScriptFailed;
        }
        steps = std::move(parsed.steps);
    }
    if (!options_.offscreen && !DisplayAvailable()) {
        PrintNoDisplay();
        return kExitNoDisplay;
    }

    if (SDL_Init(0) != 0) {
        std::cerr << "SDL could not start: " << SDL_GetError() << '\n';
        return kExitNoDisplay;
    }
    IMG_Init(IMG_INIT_PNG);
    std::string error;
    std::unique_ptr<RenderTarget> target = options_.offscreen
                                               ? RenderTarget::Offscreen(options_.width, options_.height, &error)
                                               : RenderTarget::Window(kWindowTitle, options_.width, options_.height, &error);
    if (!target) {
        std::cerr << error << '\n';
        if (!options_.offscreen) PrintNoDisplay();
        IMG_Quit();
        SDL_Quit();
        return kExitNoDisplay;
    }

    int exitCode = kExitOk;
    {
        std::vector<std::string> warnings;
        const engine::HostSettings settings = MakeHostSettings(options_, warnings);
        for (const auto& w : warnings) std::cerr << w << '\n';
        // The game's own log lines, as the headless runner prints them.
        engine::ConsoleLogSink console;
        // The renderer, the console sink and dialog_ outlive a restart, while the engine, its
        // input and its audio output are made anew each time.
        SceneRenderer renderer(target->renderer(), options_.contentDir, options_.font);
        if (!renderer.text().ready()) std::cerr << "No font found: texts are not drawn (pass --font FILE)\n";
        renderer.AddOverlay(dialog_);
        const bool offscreen = !target->window();

        // One run of the game on its own engine; a script may close it and start another with
        // another device id, as if on a second phone.
        std::unique_ptr<engine::Engine> running;
        std::unique_ptr<PointerInput> input;
        MixerAudioOutput* speakers = nullptr; // the running engine's
        // The pointer input and the engine must both exist when this runs. It is called again
        // before each frame, so after a window is resized both work with the same size in output
        // pixels.
        auto fitScreen = [&] {
            const SDL_Point size = renderer.OutputSize();
            input->SetScreenSize(static_cast<float>(size.x), static_cast<float>(size.y));
            ApplyScreenSize(*running, static_cast<float>(size.x), static_cast<float>(size.y));
        };
        // The order matters: log sink, seed, audio output, saver and renderer are in place before
        // install and Boot, so start-up code already logs, takes its random numbers from the seed
        // and plays sound. Each call seeds again, so a restarted game gets the same seed as the
        // first.
        auto startGame = [&](const std::string& deviceId) -> engine::Engine& {
            engine::HostSettings phone = settings;
            // An empty id keeps the one from the settings, which is how the first start runs. The
            // settings are copied for each start, so an id given to one restart does not carry
            // over to the next.
            if (!deviceId.empty()) phone.deviceUniqueIdentifier = deviceId;
            running = std::make_unique<engine::Engine>(std::move(phone), game.profile);
            engine::Engine& engine = *running;
            engine.log().AddSink(console);
            if (options_.seed) engine.random().Seed(*options_.seed);
            auto output = std::make_unique<MixerAudioOutput>(options_.contentDir);
            // Only a borrowed pointer: the engine takes ownership just below, and stopGame clears
            // this before it destroys the engine.
            speakers = output.get();
            engine.SetAudioOutput(std::move(output));
            // The game's photos: the frame drawn as it stands, written as a PNG.
            engine.frameCapture().SetSaver([&renderer, &engine, &target](const std::filesystem::path& file) -> std::optional<std::string> {
                renderer.Render(engine);
                std::error_code ec;
                std::filesystem::create_directories(file.parent_path(), ec);
                return target->SavePng(file);
            });
            engine.SetRenderer([&renderer, &engine, &fitScreen, offscreen] {
                // A scene loaded during this frame has canvases the frame's start did not fit yet.
                fitScreen();
                // The saver draws the frame itself, so a frame with a photo waiting is not
                // rendered a second time here. Otherwise a window draws each frame, and off-screen
                // only frames 0, 60, 120 and so on are drawn.
                if (engine.frameCapture().pending()) engine.frameCapture().SavePending();
                else if (!offscreen || engine.frameCount() % kOffscreenDrawEvery == 0) renderer.Render(engine);
            });
            input = std::make_unique<PointerInput>(engine, &dialog_);
            if (game.install) game.install(engine);
            fitScreen();
            engine.Boot();
            return engine;
        };
        // Undoes startGame while the engine is still alive: the callbacks that refer to it are
        // emptied first, and the input, which was built on it, goes before the engine itself.
        auto stopGame = [&] {
            running->SetRenderer({});
            running->frameCapture().SetSaver({});
            if (game.uninstall) game.uninstall();
            running->log().RemoveSink(console);
            input.reset();
            speakers = nullptr;
            running.reset();
        };

        bool quit = false;
        auto pumpEvents = [&] {
            SDL_Event e;
            // Mouse events come in window coordinates, while the input works in output pixels.
            // With a ratio of 2, a click at (100, 50) becomes (200, 100).
            const float ratio = target->PixelRatio();
            while (SDL_PollEvent(&e)) {
                switch (e.type) {
                case SDL_QUIT: quit = true; break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT) input->Press({e.button.x * ratio, e.button.y * ratio});
                    break;
                case SDL_MOUSEMOTION: input->Move({e.motion.x * ratio, e.motion.y * ratio}); break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT) input->Release({e.button.x * ratio, e.button.y * ratio});
                    break;
                case SDL_TEXTINPUT: input->Text(e.text.text); break;
                case SDL_KEYDOWN:
                    // Keys without a character, such as the arrows, have SDL key codes far above
                    // 127; the last test keeps them from being cut down to a wrong char.
                    if (e.key.keysym.sym == SDLK_ESCAPE) quit = true;
                    else if (e.key.keysym.sym == SDLK_BACKSPACE) input->Backspace();
                    else if (e.key.keysym.sym < 128) input->Key(static_cast<char>(e.key.keysym.sym));
                    break;
                default: break;
                }
            }
        };

        startGame({});

        if (!options_.script.empty() || options_.offscreen) {
            int screenshots = 0;
            ScriptHost host{*running, {}, {}, &dialog_, kScriptFrameStep};
            // An empty id is refused before anything is stopped, so the old game keeps running; a
            // script can get here with restart "". After a success the old engine is gone, and the
            // caller must go on with the returned one.
            host.restart = [&](const std::string& deviceId, std::string* error) -> engine::Engine* {
                if (deviceId.empty()) {
                    if (error) *error = "no device id to start with";
                    return nullptr;
                }
                stopGame();
                return &startGame(deviceId);
            };
            // One frame of a script: events, screen size, dialog, game, picture. False means the
            // window was closed or Escape was pressed, and then the game is not stepped.
            // Off-screen there is no window to take events from.
            host.stepFrame = [&] {
                if (target->window()) pumpEvents();
                if (quit) return false;
                fitScreen();
                dialog_.Update();
                running->Step(kScriptFrameStep);
                target->Present();
                return true;
            };
            host.screenshot = [&](const std::string& name) -> std::optional<std::string> {
                fitScreen();
                renderer.Render(*running); // the picture of the frame just stepped
                const std::string file = name.ends_with(".png") ? name : name + ".png";
                auto error = target->SavePng(std::filesystem::path(options_.screenshotDir) / file);
                if (!error) ++screenshots;
                return error;
            };
            host.checkLayout = [&] {
                fitScreen();
                const SDL_Point size = renderer.OutputSize();
                return CheckLayout(*running, renderer.text(), static_cast<float>(size.x), static_cast<float>(size.y));
            };
            host.clock = [] { return std::chrono::steady_clock::now(); };
            host.soundsPlayed = [&]() -> const std::vector<std::string>& { return speakers->played(); };
            host.loopVolume = [&](const std::string& clip) { return speakers->LoopVolume(clip); };
            if (steps.empty()) std::cerr << "Nothing to run off-screen without --script; drawing one frame.\n";
            host.stepFrame();
            const ScriptResult result = RunScript(steps, host);
            if (!result.ok) {
                std::cerr << DescribeFailure(result) << '\n';
                exitCode = kExitScriptFailed;
            } else if (!steps.empty()) {
                std::cout << "Script passed: " << result.stepsRun << " steps\n";
            }
            if (screenshots > 0)
                std::cout << "Screenshots (" << screenshots << ") saved in "
                          << std::filesystem::absolute(options_.screenshotDir).lexically_normal().string() << '\n';
        } else {
            Uint64 last = SDL_GetPerformanceCounter();
            const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
            while (!quit) {
                pumpEvents();
                const Uint64 now = SDL_GetPerformanceCounter();
                // A stall of 2 seconds counts as 0.1 seconds of game time; the rest is dropped,
                // not caught up, since last moves to now either way.
                const float dt = std::clamp(static_cast<float>((now - last) / frequency), 0.0f, kLongestFrame);
                last = now;
                fitScreen();
                dialog_.Update();
                running->Step(dt);
                target->Present();
                if (dt < 1.0f / 120.0f) SDL_Delay(4); // without vsync, don't spin the processor
            }
        }
        stopGame();
    }
    // The renderer used the target's SDL renderer and went with the block above, so the target can
    // go now, and SDL only after it.
    target.reset();
    IMG_Quit();
    SDL_Quit();
    return exitCode;
}

} // namespace player
