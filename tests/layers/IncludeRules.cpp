// The include rules.
#include "IncludeRules.h"

#include <array>

namespace layers {
namespace {

enum class Part { Protocol, CombatRules, Engine, Platform, Backend, Server, Looks, Prototype, Game, Player, Other };

// The part a path from the repository's root lies in.
Part PartOfFile(std::string_view file)
{
    const std::string_view top = file.substr(0, file.find('/'));
    if (top == "protocol") return Part::Protocol;
    if (top == "combat_rules") return Part::CombatRules;
    if (top == "engine") return Part::Engine;
    if (top == "platform") return Part::Platform;
    if (file.starts_with("backend/server/")) return Part::Server;
    if (top == "backend") return Part::Backend;
    if (file.starts_with("game/looks/")) return Part::Looks;
    if (file.starts_with("game/prototype/")) return Part::Prototype;
    if (top == "game") return Part::Game;
    if (top == "player") return Part::Player;
    return Part::Other;
}

// The part an include names by its first folder; Other for a file beside the includer.
Part PartOfInclude(std::string_view include)
{
    const auto slash = include.find('/');
    if (slash == std::string_view::npos) return Part::Other;
    const std::string_view root = include.substr(0, slash);
    if (root == "protocol") return Part::Protocol;
    if (root == "combat_rules") return Part::CombatRules;
    if (root == "engine") return Part::Engine;
    if (root == "backend_client" || root == "store" || root == "ar") return Part::Platform;
    if (root == "backend") return Part::Backend;
    if (root == "server") return Part::Server;
    if (root == "looks") return Part::Looks;
    if (root == "prototype") return Part::Prototype;
    if (root == "game") return Part::Game;
    if (root == "player" || root == "autoplay") return Part::Player;
    return Part::Other;
}

const char* Name(Part part)
{
    constexpr std::array<const char*, 11> names{"the protocol", "the round rules", "engine", "platform", "backend", "the backend's server", "the looks",
                                               "the prototype", "game", "player", "other"};
    return names[static_cast<std::size_t>(part)];
}

bool MayInclude(Part from, Part to)
{
    // The round rules stand below the game and the backend, and need nothing but themselves.
    if (to == Part::CombatRules) return from != Part::Engine && from != Part::Looks && from != Part::Prototype;
    // What the client and the backend say to each other: below both, needing nothing; the game
    // reaches it only through its client.
    if (to == Part::Protocol)
        return from == Part::Protocol || from == Part::Platform || from == Part::Backend || from == Part::Server
            || from == Part::Player;
    switch (from) {
    case Part::Protocol: return false;
    case Part::CombatRules: return false;
    case Part::Engine: return to == Part::Engine;
    // The in-process transport runs the backend's service core inside the game.
    case Part::Platform: return to == Part::Engine || to == Part::Platform || to == Part::Backend;
    case Part::Backend: return to == Part::Backend;
    // The HTTP server stands over the service core; nothing else runs it.
    case Part::Server: return to == Part::Backend || to == Part::Server;
    case Part::Looks: return to == Part::Engine || to == Part::Looks;
    // The prototype arena stands beside the game and shares only the looks with it.
    case Part::Prototype: return to == Part::Engine || to == Part::Looks || to == Part::Prototype;
    case Part::Game: return to == Part::Engine || to == Part::Platform || to == Part::Looks || to == Part::Game;
    case Part::Player: return to != Part::Backend && to != Part::Server;
    case Part::Other: return true;
    }
    return true;
}

} // namespace

std::optional<std::string> IncludeProblem(std::string_view file, std::string_view include)
{
    const Part from = PartOfFile(file);
    if (from == Part::Other) return std::nullopt;
    const std::string quoted = "\"" + std::string(include) + "\"";
    if (include.starts_with("src/") || include.find("/src/") != std::string_view::npos)
        return quoted + " reaches into a library's private sources";
    const Part to = PartOfInclude(include);
    if (to == Part::Other) {
        if (include.find("..") != std::string_view::npos) return quoted + " climbs out of its folder";
        return std::nullopt;
    }
    if (!MayInclude(from, to)) return quoted + ": " + Name(from) + " may not include " + Name(to);
    return std::nullopt;
}

} // namespace layers
