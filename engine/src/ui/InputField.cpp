// Editing and showing a text box's text, one UTF-8 character at a time.
#include "engine/ui/InputField.h"

#include "engine/scene/ReferenceMap.h"

namespace engine::ui {
namespace {

constexpr const char* kCaret = "|";

// UTF-8 bytes after the first of a character have the form 10xxxxxx.
bool Continues(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

// The longest prefix of text with at most limit characters (0: all of it).
std::string_view Cut(std::string_view text, std::size_t limit)
{
    if (limit == 0) return text;
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (Continues(text[i])) continue;
        // The cut falls before the first byte of the next character, so none is split: limit 2 on
        // "aéb" keeps the three bytes of "aé".
        if (count == limit) return text.substr(0, i);
        ++count;
    }
    return text;
}

} // namespace

void InputField::SetText(std::string_view value)
{
    const std::string_view kept = Cut(value, characterLimit);
    if (kept == text_) return;
    // A new string is built before the assignment because kept may point into text_ itself, as it
    // does when Backspace calls.
    text_ = std::string(kept);
    Refresh();
    onValueChanged.Invoke();
}

void InputField::Type(std::string_view typed)
{
    std::string next = text_;
    // Control bytes and DEL are dropped. The comparison is unsigned, so the bytes of multi-byte
    // characters, 0x80 and up, pass.
    for (char c : typed)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) next += c;
    SetText(next);
}

void InputField::Backspace()
{
    if (text_.empty()) return;
    std::size_t end = text_.size() - 1;
    while (end > 0 && Continues(text_[end])) --end;
    SetText(std::string_view(text_).substr(0, end));
}

void InputField::SetFocused(bool focused)
{
    focused_ = focused;
    Refresh();
}

void InputField::Refresh()
{
    if (!textComponent) return;
    const bool empty = text_.empty();
    // The caret is added only to the shown text, never to text_. An empty field with focus shows
    // the caret alone, without the placeholder.
    textComponent->text = (empty && !focused_ ? placeholder : text_) + (focused_ ? kCaret : "");
    textComponent->color = empty && !focused_ ? placeholderColor : textColor;
}

void InputField::RemapReferences(const ReferenceMap& map)
{
    map.Remap(textComponent);
    onValueChanged.RemapTargets(map);
}

} // namespace engine::ui
