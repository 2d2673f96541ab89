// Small pieces of the console's request handling: query strings, answers and field checks.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "backend/console/OperatorConsole.h"

namespace backend::console {

// The parameters of a query string, percent-decoded ('+' is a space); a repeated name keeps its
// first value. Nullopt for a malformed escape.
std::optional<std::map<std::string, std::string, std::less<>>> ParseQuery(std::string_view query);

ConsoleResponse Answer(int status, const std::string& json);
ConsoleResponse Refusal(int status, std::string_view message);

// A readable UTF-8 text of at most maxChars characters with no control characters.
bool IsPlainText(std::string_view text, std::size_t maxChars);

// True when the text holds at least one character that shows: not only spaces (of any kind,
// no-break ones too), zero-width marks or direction controls.
bool HasVisibleText(std::string_view text);

// The text without the spaces and invisible marks around it (a pasted id's, say).
std::string_view TrimInvisible(std::string_view text);

} // namespace backend::console
