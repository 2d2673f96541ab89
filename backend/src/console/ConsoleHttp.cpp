// Query strings and answers of the console's operations.
#include "console/ConsoleHttp.h"

#include <nlohmann/json.hpp>

namespace backend::console {
namespace {

// Answers -1 for a character that is not a hex digit; Decode then refuses the whole text.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Works on single bytes: "%C3%A9" gives the two bytes 0xC3 0xA9, and whether they form valid UTF-8
// is left to a check such as IsPlainText.
std::optional<std::string> Decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // An escape needs two more characters: "%4" at the end is refused, while "%41" reads
            // up to its last index, 2, and gives "A".
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = HexDigit(text[i + 1]);
            const int lo = HexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The code point at text[i] and its length in bytes; length 0 for a malformed sequence.
std::pair<char32_t, std::size_t> CodePointAt(std::string_view text, std::size_t i)
{
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the length: 0xE2 >> 4 is 0xE, so 3. A continuation byte such
    // as 0x80 cannot start a sequence and gives 0.
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return {0, 0};
    char32_t point = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next >> 6) != 0x2) return {0, 0};
        // Each continuation byte adds six bits: E2 80 8B goes 0x2, 0x80, 0x200B, a zero-width
        // space.
        point = (point << 6) | (next & 0x3F);
    }
    return {point, length};
}

// Spaces of every kind, and the marks that show nothing (zero-width, direction controls).
bool ShowsNothing(char32_t c)
{
    return c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || c == 0x61C || c == 0x1680 || c == 0x180E
        || (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x206F) || c == 0x3000
        || c == 0xFEFF;
}

} // namespace

// Empty text and text that turns malformed before anything visible both count as showing nothing.
bool HasVisibleText(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto [point, length] = CodePointAt(text, i);
        if (length == 0) return false;
        if (!ShowsNothing(point)) return true;
        i += length;
    }
    return false;
}

// Returns a view into the argument, so the caller's text must outlive it. Marks between two
// visible characters stay.
std::string_view TrimInvisible(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        const auto [point, length] = CodePointAt(text, start);
        if (length == 0 || !ShowsNothing(point)) break;
        start += length;
    }
    std::size_t end = start;
    // Moves `end` behind each visible character: " a b " has start 1 and end 4, which gives "a b".
    for (std::size_t i = start; i < text.size();) {
        const auto [point, length] = CodePointAt(text, i);
        // A malformed tail is kept whole, so that a later text check still meets it.
        if (length == 0) return text.substr(start);
        i += length;
        if (!ShowsNothing(point)) end = i;
    }
    return text.substr(start, end - start);
}

std::optional<std::map<std::string, std::string, std::less<>>> ParseQuery(std::string_view query)
{
    std::map<std::string, std::string, std::less<>> params;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        const auto eq = pair.find('=');
        // Decoding comes after the split, so an escaped "&" (%26) or "=" (%3D) stays part of its
        // name or value. A name without "=" gets an empty value.
        auto name = Decode(pair.substr(0, eq));
        auto value = Decode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        if (!name || !value) return std::nullopt;
        params.emplace(std::move(*name), std::move(*value));
    }
    return params;
}

ConsoleResponse Answer(int status, const std::string& json)
{
    ConsoleResponse response;
    response.status = status;
    response.body = json;
    return response;
}

// Invalid UTF-8 in the message is replaced, since dump would otherwise throw on it.
ConsoleResponse Refusal(int status, std::string_view message)
{
    nlohmann::json body;
    body["error"] = std::string(message);
    return Answer(status, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

bool IsPlainText(std::string_view text, std::size_t maxChars)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
        if (length == 1 && (c < 0x20 || c == 0x7F)) return false;
        i += length;
        // Counts characters, not bytes: two accented letters of two bytes each count as 2.
        if (++chars > maxChars) return false;
    }
    return true;
}

} // namespace backend::console
