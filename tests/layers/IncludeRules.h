// Which include may stand where: the layers point down (the round rules, needing nothing,
// under the game and the backend; engine under platform under game under player, the backend
// apart and reached only by the platform's in-process transport, its HTTP server over its
// service core; the prototype arena beside the game, both over the
// characters' looks), and no library reaches into another's private sources.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace layers {

// Why `include` (as written between the quotes) may not stand in the file at `file` (a path
// from the repository's root, "game/src/views/menu/MainView.cpp"); nothing when it may. Files
// outside the shipped code (tests, benchmarks, tools) may include anything.
std::optional<std::string> IncludeProblem(std::string_view file, std::string_view include);

} // namespace layers
