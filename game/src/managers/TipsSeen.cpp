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
    const auto file = DataFolderFile(FILE_NAME);
    const std::optional<std::string> text = ReadDataFile(file);
    if (!text) return {};
    TipsSeen seen;
    std::string error;
    if (!engine::JsonUtility::FromJson(*text, seen, &error)) {
        engine::Debug::LogWarning("The tips seen in " + file.string() + " can't be read (" + error + "); they are shown again");
        return {};
    }
    return seen;
}

bool TipsSeen::Save() const { return WriteDataFile(DataFolderFile(FILE_NAME), engine::JsonUtility::ToJson(*this), "The tips seen"); }

} // namespace game
