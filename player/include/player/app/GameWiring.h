// The games the host runs: the game itself (its scenes, the embedded backend and the sandbox
// store) and the prototype arena, chosen by --profile.
#pragma once

#include <string>

#include "player/app/HostGame.h"
#include "player/app/HostOptions.h"
#include "player/store/PurchaseDialog.h"

namespace player {

// The game's build profile and installation: the game's templates and start-up hooks, the
// embedded backend client over a database under the data directory, and the sandbox store
// whose purchases the dialog decides (the player in a window, store_next in a script). When
// the backend can't start, the game still runs, its calls answered as unavailable, and the
// reason goes to the engine's log.
HostGame MakeGame(PurchaseDialog& dialog);

// The prototype arena: its own two scenes, nothing else installed.
HostGame MakePrototypeGame();

// The one the options name.
HostGame GameFor(const HostOptions& options, PurchaseDialog& dialog);

} // namespace player
