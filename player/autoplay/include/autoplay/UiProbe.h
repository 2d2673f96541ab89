// What a player sees of the UI, read by path: shown, usable, the text on a label, and in words
// why a control is not shown or not usable. "Usable" is exactly what a tap decides
// (Button::IsInteractable: the button's own flag, its component enabled, no canvas group above
// it that blocks interaction), so a wait for a usable button is never followed by a failed tap.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace autoplay {

// Active in the hierarchy; false for no object.
bool Shown(const engine::GameObject* object);
bool Shown(const engine::Engine& engine, std::string_view path);
// Shown with a button that a tap would click now.
bool Usable(const engine::GameObject* object);
bool Usable(const engine::Engine& engine, std::string_view path);
// The label's text; empty when there is no object or no label.
std::string Text(const engine::Engine& engine, std::string_view path);

// Why the object at path is not shown: missing, or the first hidden object on its way down;
// "it is shown" when it is.
std::string DescribeVisibility(const engine::Engine& engine, std::string_view path);
// Why the object at path is not usable; "it is usable" when it is.
std::string DescribeUsability(const engine::Engine& engine, std::string_view path);

} // namespace autoplay
