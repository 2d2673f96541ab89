// The desktop host's entry point: reads the command line and runs the chosen build profile,
// the game's by default, the prototype arena's with --prototype.
#include "player/app/GameWiring.h"
#include "player/app/Host.h"
#include "player/app/HostOptions.h"

int main(int argc, char** argv)
{
    player::ParsedOptions parsed = player::ParseHostOptions(argc, argv);
    if (parsed.exitCode) return *parsed.exitCode;
    player::Host host(parsed.options);
    return host.Run(player::GameFor(parsed.options, host.purchaseDialog()));
}
