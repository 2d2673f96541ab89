// The old-to-new table of one Instantiate: references into the template go to the copy.
#pragma once

#include <type_traits>
#include <unordered_map>

namespace engine {

class Component;
class GameObject;

class ReferenceMap {
public:
    void Add(const GameObject* from, GameObject* to) { objects_[from] = to; }
    void Add(const Component* from, Component* to) { components_[from] = to; }

    // Rewrites ref when it points into the template; leaves it alone otherwise.
    void Remap(GameObject*& ref) const
    {
        if (auto it = objects_.find(ref); ref && it != objects_.end()) ref = it->second;
    }
    template <class T>
        requires std::is_base_of_v<Component, T>
    void Remap(T*& ref) const
    {
        if (!ref) return;
        if (auto it = components_.find(ref); it != components_.end()) ref = static_cast<T*>(it->second);
    }

private:
    std::unordered_map<const GameObject*, GameObject*> objects_;
    std::unordered_map<const Component*, Component*> components_;
};

} // namespace engine
