// The desktop host: makes the engine for a game, opens the window (or the off-screen picture),
// and either lets the player play in real time or runs an automation script in game time.
#pragma once

#include <memory>

#include "player/app/HostGame.h"
#include "player/app/HostOptions.h"
#include "player/store/DialogLayer.h"

namespace player {

class Host {
public:
    // Exit codes of Run.
    static constexpr int kExitOk = 0;
    static constexpr int kExitScriptFailed = 1;
    static constexpr int kExitNoDisplay = 2;

    explicit Host(HostOptions options)
        : options_(std::move(options))
    {
    }

    // The store's purchase dialog, for the game's installation to hand to the store's policy.
    PurchaseDialog& purchaseDialog() { return dialog_; }
    const HostOptions& options() const { return options_; }

    int Run(HostGame game);

private:
    HostOptions options_;
    DialogLayer dialog_;
};

} // namespace player
