// Small files the game keeps in the player's data folder (settings, what the player has seen):
// found by name, read whole, and written beside the old file and moved over it, so a crash
// never leaves half a file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/resources/Json.h"

namespace game {

// The file of that name in the current engine's data folder; empty when there is no data folder.
std::filesystem::path DataFolderFile(std::string_view name);
// The file's text; nullopt when it does not exist or can't be read.
std::optional<std::string> ReadDataFile(const std::filesystem::path& file);
// Writes text to file; false (logged, naming `what`) when it can't be written.
bool WriteDataFile(const std::filesystem::path& file, const std::string& text, std::string_view what);
// Logs that file can't be read: "<what> in <file> can't be read (<error>); <otherwise>".
void WarnUnreadable(const std::filesystem::path& file, std::string_view what, const std::string& error, std::string_view otherwise);

// Fills record from the file's JSON; false when there is no such file, and false (logged as
// WarnUnreadable says) when it can't be read. The record keeps its values on failure.
template <class T>
bool ReadDataJson(const std::filesystem::path& file, T& record, std::string_view what, std::string_view otherwise)
{
    const std::optional<std::string> text = ReadDataFile(file);
    if (!text) return false;
    std::string error;
    if (engine::JsonUtility::FromJson(*text, record, &error)) return true;
    WarnUnreadable(file, what, error, otherwise);
    return false;
}

} // namespace game
