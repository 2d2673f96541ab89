// The desktop host's entry point: reads the command line and runs the chosen build profile.
//
// The game is wired here: GameFor returns the profile and installation for --profile. Until the
// game's and the prototype arena's wiring functions exist, both run the host's demo scene.
#include "player/app/Host.h"
#include "player/app/HostOptions.h"
#include "player/demo/DemoScene.h"

namespace {

player::HostGame GameFor(const player::HostOptions& options, player::Host& host)
{
    (void)host; // the game's installation hands host.purchaseDialog() to the store's policy
    if (options.profile == "prototype") return player::demo::DemoGame();
    return player::demo::DemoGame();
}

} // namespace

int main(int argc, char** argv)
{
    player::ParsedOptions parsed = player::ParseHostOptions(argc, argv);
    if (parsed.exitCode) return *parsed.exitCode;
    player::Host host(parsed.options);
    return host.Run(GameFor(parsed.options, host));
}
