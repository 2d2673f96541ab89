// The scenes a build can load, by name and by build index (their position in the list).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

// Builds a scene's objects: creates them with GameObject::Create and wires their references.
// Awake and OnEnable of the scene's components run after the builder has returned, so a
// builder may set every field before the components see them.
using SceneBuilder = std::function<void(Engine&)>;

struct SceneEntry {
    std::string name;
    SceneBuilder build;
};

class BuildProfile {
public:
    BuildProfile& Add(std::string name, SceneBuilder build)
    {
        scenes_.push_back({std::move(name), std::move(build)});
        return *this;
    }
    const SceneEntry* Find(std::string_view name) const
    {
        for (const auto& s : scenes_)
            if (s.name == name) return &s;
        return nullptr;
    }
    const SceneEntry* At(int buildIndex) const
    {
        if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= scenes_.size()) return nullptr;
        return &scenes_[static_cast<std::size_t>(buildIndex)];
    }
    std::optional<int> IndexOf(std::string_view name) const
    {
        for (std::size_t i = 0; i < scenes_.size(); ++i)
            if (scenes_[i].name == name) return static_cast<int>(i);
        return std::nullopt;
    }
    std::size_t size() const { return scenes_.size(); }

private:
    std::vector<SceneEntry> scenes_;
};

} // namespace engine
