// A player without a screen: walks the menu scene by tapping and dragging its controls by path,
// one step of the road at a time, stepping the engine at 60 frames a second of game time. Each
// step waits for what the player would wait for (the overlay to go, a snap to settle, a label to
// change) and reports whether it got there. Used by the end-to-end tests and the headless
// whole-game run.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/ui/UiInput.h"

namespace autoplay {

class MenuPlayer {
public:
    static constexpr float FRAME_STEP = 1.0f / 60.0f;

    struct Options {
        // Run before every check between frames; a test hands in its embedded backend's
        // wait-for-idle so that answers arrive in a fixed frame.
        std::function<void()> settle;
        // Game time a step may take before it counts as stuck. Without `settle` the backend
        // answers in real time while the frames run, so the default leaves it ample room.
        double maxStepSeconds = 600.0;
        // Without `settle`, a step gives up only once this much wall time has passed too: a
        // backend in another thread or process answers in real time, however fast the frames
        // run on an idle machine or slowly on a busy one.
        std::chrono::milliseconds maxStepWallTime{30000};
    };

    MenuPlayer(engine::Engine& engine, Options options);

    engine::Engine& engine() { return engine_; }
    // Frames until the condition holds; false when the step's time runs out first.
    bool RunUntil(const std::function<bool()>& condition);
    bool Shown(std::string_view path) const;
    bool Usable(std::string_view path) const;
    std::string Text(std::string_view path) const;
    // Taps a control once it is shown and usable; false (with an error line) when it never is.
    bool Tap(std::string_view path);

    // The running platform's sign-in button, then frames until the play button shows.
    bool SignIn();
    // The play button, then frames until the selection screen shows its first card at rest.
    bool Play();
    // The roster entry on display; empty for none.
    std::string CurrentEntry() const;
    // Drags the carousel one button at a time until `charID` is in the centre and at rest.
    bool ScrollTo(const std::string& charID);
    // Buys the locked character on display with its gem price: until the card shows it owned
    // and the gem balance has dropped by the price.
    bool BuyCharacterWithGems();
    // Opens the coin shop from the wallet header and buys `itemID` with real money through the
    // store: until the coin balance has grown by what the pack grants.
    bool BuyCoinPack(const std::string& itemID);
    // Combat with the character on display, then the indoor arena: until the combat scene runs.
    bool ChooseIndoorCombat();
    struct MatchOutcome {
        bool finished = false;
        bool playerWon = false;
        int moveTaps = 0;
    };
    // Deploys, taps moves at moments drawn from `seed` until the result panel's return button
    // shows, then taps it: until the menu scene is back.
    MatchOutcome PlayMatch(std::uint64_t seed);
    // The menu opened directly, without the sign-in panel, for a player still signed in.
    bool BackInMenuSignedIn() const;

    std::int64_t Coins() const;
    std::int64_t Gems() const;

private:
    bool SettledOn(const std::string& charID) const;

    engine::Engine& engine_;
    Options options_;
    engine::ui::UiInput input_;
};

// The whole road of one play-through, headless, with choices drawn from `seed`: sign in, play,
// scroll to a locked character and buy it with gems, buy a coin pack with real money, choose
// combat in the indoor arena, play the match, return and land in the menu still signed in.
// The engine is booted on the game's build profile with the backend client and the store
// installed; the game's log lines go to its log. Returns 0 when the whole road was played.
int PlayWholeGameHeadless(engine::Engine& engine, std::uint64_t seed, const MenuPlayer::Options& options = {});

} // namespace autoplay
