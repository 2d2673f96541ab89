// What the seeded players of backend matches share: waiting for one call's answer while the
// engine runs frames, and signing in with a character the player owns.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "backend_client/BackendClient.h"
#include "engine/core/Engine.h"

namespace autoplay {

inline constexpr float kBackendFrameStep = 1.0f / 60.0f;

// Runs frames until a call started by `send` completes; its result, or the error it ended with.
// The client guarantees an end (its call timeout), so this never waits for ever.
template <class Result, class Send>
std::optional<Result> Await(engine::Engine& engine, Send send, backend_client::BackendError& error)
{
    std::optional<Result> result;
    bool done = false;
    send([&](const Result& r) { result = r; done = true; },
         [&](const backend_client::BackendError& e) { error = e; done = true; });
    while (!done) {
        engine.Step(kBackendFrameStep);
        if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return result;
}

// A player's result that stopped at a step, saying which and why.
template <class Result>
Result Stopped(Result result, const std::string& what, const backend_client::BackendError& error)
{
    result.failure = what + ": " + error.ErrorName() + " " + error.ErrorMessage;
    return result;
}

// True for an error that a call asked again may not meet: the answer was lost on the way, or
// the server that took the call went away.
bool WorthAskingAgain(const backend_client::BackendError& error);

// The account's coins, and whether it owns the character.
std::optional<std::int32_t> Coins(engine::Engine& engine, backend_client::BackendClient& client,
                                  backend_client::BackendError& error, bool* ownsCharacter, const std::string& characterId);

// Signs in with the device id and takes the character when it is free and not yet owned (as the
// purchase panel does); the coins after, or nothing with `what` naming the step that failed.
std::optional<std::int32_t> SignInWithCharacter(engine::Engine& engine, backend_client::BackendClient& client,
                                                const std::string& deviceId, const std::string& characterId,
                                                backend_client::BackendError& error, std::string& what);

} // namespace autoplay
