// The tips a player has already seen and put away (the rules card of a first match), kept in
// the player's data folder so that each is shown until it is dismissed, and never again.
#pragma once

namespace game {

struct TipsSeen {
    static constexpr const char* FILE_NAME = "tips-seen.json";

    bool rulesCard = false;

    // What was seen; nothing when there is no file or it can't be read (logged).
    static TipsSeen Load();
    // False (logged) when it can't be written.
    bool Save() const;
};

} // namespace game
