/*
 * Splits text with inline tags into runs of one colour each, or returns the text with those tags
 * taken out. One pass walks the text and copies the stretches between understood tags. Colour tags
 * push and pop a stack whose top colours the next stretch, style tags are dropped, and whatever is
 * not understood stays in the text as written.
 */
#include "engine/ui/RichText.h"

#include <array>
#include <cctype>

namespace engine::ui {
namespace {

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Gives -1 for a character that is no hex digit, which ParseTagColor turns into a failed parse.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Tags that change only the look of the glyphs; the display drops them.
bool IsStyleTag(std::string_view name)
{
    static constexpr std::array<std::string_view, 20> kStyleTags = {
        "b", "i", "u", "s", "size", "font", "material", "mark", "alpha", "sup",
        "sub", "align", "cspace", "mspace", "voffset", "lowercase", "uppercase", "smallcaps", "nobr", "indent"};
    for (std::string_view t : kStyleTags)
        if (t == name) return true;
    return false;
}

bool IsTagName(std::string_view name)
{
    if (name.empty()) return false;
    for (char c : name)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    return true;
}

class RunBuilder {
public:
    void Append(std::string_view s, Color color)
    {
        if (s.empty()) return;
        // Neighbours of equal colour are joined, so a dropped style tag leaves no seam:
        // "a<b>b</b>" becomes the single run "ab".
        if (!runs_.empty() && runs_.back().color == color)
            runs_.back().text += s;
        else
            runs_.push_back({std::string(s), color});
    }
    std::vector<TextRun> Take() { return std::move(runs_); }

private:
    std::vector<TextRun> runs_;
};

} // namespace

std::optional<Color> ParseTagColor(std::string_view value)
{
    // Strips one pair of matching quotes. The length test keeps a lone quote from counting as both
    // ends, where size() - 2 would wrap.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        const std::size_t n = hex.size();
        if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
        const bool shortForm = n <= 4;
        // Alpha starts at 1, so forms with three or six digits come out opaque.
        std::array<float, 4> channels{1.0f, 1.0f, 1.0f, 1.0f};
        const std::size_t count = shortForm ? n : n / 2;
        for (std::size_t i = 0; i < count; ++i) {
            int v = 0;
            if (shortForm) {
                const int d = HexDigit(hex[i]);
                if (d < 0) return std::nullopt;
                // Times 17 repeats the digit, as the short form means: F gives 255 and 8 gives
                // 136, which is 0x88.
                v = d * 17;
            } else {
                const int hi = HexDigit(hex[2 * i]);
                const int lo = HexDigit(hex[2 * i + 1]);
                if (hi < 0 || lo < 0) return std::nullopt;
                v = hi * 16 + lo;
            }
            channels[i] = static_cast<float>(v) / 255.0f;
        }
        return Color{channels[0], channels[1], channels[2], channels[3]};
    }
    // Names match in any letter case. An unknown or empty one gives nullopt, and the caller then
    // leaves the whole tag as text.
    const std::string name = Lower(value);
    if (name == "white") return Color{1, 1, 1, 1};
    if (name == "black") return Color{0, 0, 0, 1};
    if (name == "red") return Color{1, 0, 0, 1};
    if (name == "green") return Color{0, 128.0f / 255.0f, 0, 1};
    if (name == "blue") return Color{0, 0, 1, 1};
    if (name == "yellow") return Color{1, 1, 0, 1};
    if (name == "cyan") return Color{0, 1, 1, 1};
    if (name == "magenta") return Color{1, 0, 1, 1};
    if (name == "grey" || name == "gray") return Color{128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1};
    return std::nullopt;
}

std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor)
{
    RunBuilder runs;
    std::vector<Color> colors; // open colour tags, innermost last
    auto current = [&] { return colors.empty() ? baseColor : colors.back(); };

    // Start of the text not yet put in a run; it moves only when a tag is understood, so refused
    // tags stay inside the stretch.
    std::size_t plainStart = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        const std::size_t close = text.find('>', i + 1);
        if (close == std::string_view::npos) break; // no tag can follow: the rest is plain
        const std::string_view body = text.substr(i + 1, close - i - 1);

        bool understood = false;
        std::optional<Color> push;
        bool pop = false;
        if (!body.empty() && body.front() == '/') {
            const std::string name = Lower(body.substr(1));
            if (name == "color") understood = pop = true;
            else if (IsStyleTag(name)) understood = true;
        } else {
            const std::size_t eq = body.find('=');
            // Without an equals sign eq is npos and substr takes the whole body as the name.
            const std::string name = Lower(body.substr(0, eq));
            if (name == "color" && eq != std::string_view::npos) {
                push = ParseTagColor(body.substr(eq + 1));
                understood = push.has_value();
            } else if (IsTagName(name) && IsStyleTag(name)) {
                understood = true;
            }
        }
        // In "a < b <color=red>x" the first body is " b <color=red", which is no tag. Stepping on
        // by one character, not past the '>', lets the real tag be found.
        if (!understood) {
            ++i; // the '<' is plain text; a tag may still start after it
            continue;
        }
        // Must come before the push or pop, because the text ahead of the tag still has the old
        // colour.
        runs.Append(text.substr(plainStart, i - plainStart), current());
        if (push) colors.push_back(*push);
        // A closing colour tag with none open is removed from the text and changes nothing else.
        if (pop && !colors.empty()) colors.pop_back();
        i = close + 1;
        plainStart = i;
    }
    // When the text ends in a tag, plainStart equals the size; substr then gives an empty view,
    // which Append ignores.
    runs.Append(text.substr(plainStart), current());
    return runs.Take();
}

std::string StripRichText(std::string_view text)
{
    std::string out;
    // The colour passed in does not matter, as only the text of the runs is joined.
    for (const TextRun& run : ParseRichText(text, Color{})) out += run.text;
    return out;
}

} // namespace engine::ui
