// Automation scripts: one step a line, `#` starts a comment line, blank lines are skipped.
//
//   tap <path>                      tap the button on the object at path ("Canvas/Panel/Play")
//   hold <path>                     hold a finger on the button at path without lifting it (it
//                                   draws pressed) until release; nothing is clicked
//   release                         lift the held finger off, clicking nothing
//   drag <path> <dx> <dy>           drag the scroll view at or above path by dx, dy (content units, y up)
//   wait <seconds>                  let game time pass
//   wait_until_shown <path> [secs]  step until the object is shown (10 s of game time by default)
//   wait_until_hidden <path> [secs] step until the object is hidden or gone (same limit)
//   wait_until_usable <path> [secs] step until the object is shown and its button interactable
//   expect_text <path> <text>       the label's displayed text (tags removed) equals text
//   wait_until_text <path> <text>   step until the label shows text (10 s of game time at most)
//   expect_shown <path>             the object exists and is shown in the hierarchy
//   expect_hidden <path>            the object exists and is hidden
//   store_next <answer>             approve | cancel | decline | pending | fail:<Reason>
//   store_pending <outcome>         the oldest pending payment clears (approve) or is cancelled
//                                   or declined (cancel | decline), as a bank or a parent decides
//   store_refund                    the store refunds the newest purchase it was paid for
//   store_sweep                     the store hands the backend its list of voided purchases
//   store_clock <hours>             the store's clock moves on; what falls due happens (a purchase
//                                   left unfinished three days is refunded, a pending one cancelled)
//   type <path> <text>              tap the text box at path and type text into it
//   remember <label>                note what the label shows (a player writing a code down)
//   type_remembered <path>          type what was last noted into the text box at path (on
//                                   another phone, after a restart, as well)
//   restart <device id>             close the game and start it again on a phone with that device
//                                   id, the backend's data kept
//   screenshot <name>               save the screen as <name>.png in the screenshot folder
//   expect_layout                   nothing shown leaves the window and no two texts overlap
//   expect_sound <clip>             the clip ("ui/back") was asked to play after the one the
//                                   previous expect_sound found (since the game started)
//   expect_music <clip> <volume>    the clip loops now at that volume (0 to 1, to a hundredth)
//   print_tree [path]               print the scene tree (or the subtree at path) with what each
//                                   object shows, for whoever writes the next script
//
// A path or text holding spaces is written in double quotes ("Main Canvas/Play"; a backslash
// escapes a quote or a backslash). Text is the rest of the line when it is not quoted.
//
// A script that needs the host started in a certain way says so in a comment line among its
// first comments, "# options: --prototype --seed 1", so it plays as it stands; options given on
// the command line win over the script's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/store/PurchaseDialog.h"

namespace player {

enum class StepKind {
    Tap, Drag, Wait, WaitUntilShown, WaitUntilHidden, WaitUntilUsable, ExpectText, ExpectShown, ExpectHidden, StoreNext,
    Screenshot, PrintTree, Type, Remember, TypeRemembered, Restart, ExpectLayout, StorePending, StoreRefund, StoreSweep,
    StoreClock,
    ExpectSound, ExpectMusic, WaitUntilText, Hold, Release
};

struct ScriptStep {
    StepKind kind = StepKind::Wait;
    int line = 0;        // 1-based line in the script
    std::string source;  // the line as written, for reports
    std::string path;    // object path, or the screenshot's name
    std::string text;    // expected or typed text, a label's path, the device id, or a clip
    float dx = 0, dy = 0;
    double seconds = 0;  // wait, wait_until_shown's time limit, how far the store's clock moves, or a music volume
    PurchaseAnswer answer;
};

struct ParsedScript {
    std::vector<ScriptStep> steps;
    // Set when a line could not be read: the script is not run at all.
    std::optional<std::string> error;
};

ParsedScript ParseScript(std::string_view text);

// The words of the script's "# options:" line (searched in the comment lines before its first
// step), in order; none when there is no such line.
std::vector<std::string> ScriptOptions(std::string_view text);

// A screenshot name is letters, digits, '-', '_' and '.', not starting with '.', so a script
// can't write outside the screenshot folder.
bool IsSafeScreenshotName(std::string_view name);

} // namespace player
