// Small files the game keeps in the player's data folder (settings, what the player has seen):
// found by name, read whole, and written beside the old file and moved over it, so a crash
// never leaves half a file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The file of that name in the current engine's data folder; empty when there is no data folder.
std::filesystem::path DataFolderFile(std::string_view name);
// The file's text; nullopt when it does not exist or can't be read.
std::optional<std::string> ReadDataFile(const std::filesystem::path& file);
// Writes text to file; false (logged, naming `what`) when it can't be written.
bool WriteDataFile(const std::filesystem::path& file, const std::string& text, std::string_view what);

} // namespace game
