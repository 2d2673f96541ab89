// Keeping which tips were seen.
#include "game/managers/TipsSeen.h"

#include <optional>
#include <string>

#include "engine/log/Log.h"
#include "engine/resources/Json.h"
#include "game/managers/DataFolderFile.h"

namespace game {

ZE_JSON_FIELDS(TipsSeen, rulesCard)

TipsSeen TipsSeen::Load()
{
    TipsSeen seen;
    // A failed read gives a fresh record, not one that may be half filled.
    if (!ReadDataJson(DataFolderFile(FILE_NAME), seen, "The tips seen", "they are shown again")) return {};
    return seen;
}

// Writes the whole record over the former file; false means it was not kept.
bool TipsSeen::Save() const { return WriteDataFile(DataFolderFile(FILE_NAME), engine::JsonUtility::ToJson(*this), "The tips seen"); }

} // namespace game
