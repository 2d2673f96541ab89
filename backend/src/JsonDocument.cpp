// Strict reading of outside JSON documents.
#include "JsonDocument.h"

#include <set>
#include <vector>

namespace backend {

// Parses outside text strictly and measures or shortens it for messages. While the parser runs, a
// callback keeps a stack of key sets, so {"a":1,"b":{"a":2}} passes but {"a":1,"a":2} is refused.
// Parsing goes on after a repeated key, so malformed text is reported as such first, and a
// repeated key is reported even when the outermost value is an array.
std::optional<Json> ParseJsonObject(std::string_view text, std::string* why)
{
    // One set of keys per object being read, innermost last.
    std::vector<std::set<std::string, std::less<>>> open;
    std::optional<std::string> duplicate;
    const Json::parser_callback_t watch = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
        case Json::parse_event_t::object_start: open.emplace_back(); break;
        case Json::parse_event_t::object_end:
            if (!open.empty()) open.pop_back();
            break;
        case Json::parse_event_t::key:
            if (!open.empty() && !open.back().insert(parsed.get<std::string>()).second && !duplicate)
                duplicate = parsed.get<std::string>();
            break;
        default: break;
        }
        return true;
    };
    try {
        Json json = Json::parse(text, watch);
        if (duplicate) {
            if (why) *why = "must not name the key \"" + ShortText(*duplicate) + "\" twice";
            return std::nullopt;
        }
        if (!json.is_object()) {
            if (why) *why = "must be a JSON object";
            return std::nullopt;
        }
        return json;
    } catch (const std::exception&) {
        if (why) *why = "must be a JSON object";
        return std::nullopt;
    }
}

std::string ShortText(std::string_view text)
{
    constexpr std::size_t kMaxBytes = 64;
    if (text.size() <= kMaxBytes) return std::string(text);
    // text[end] is the first byte left out; if it continues a character, the cut moves back to
    // that character's start. A three-byte character at bytes 63 to 65 is dropped whole, leaving
    // 63 bytes and the dots.
    std::size_t end = kMaxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end; // whole characters only
    return std::string(text.substr(0, end)) + "...";
}

std::size_t CharacterCount(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

} // namespace backend
