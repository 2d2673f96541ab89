// A named node of the scene tree: owns its children and its components.
//
// Objects in the world belong to an engine and receive the lifecycle calls; detached objects
// (templates) never do, and only serve as the source of Instantiate.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/ObjectId.h"
#include "engine/scene/SlotTable.h"

namespace engine {

class Component;
class Engine;
class Transform;

class GameObject {
public:
    // A detached object: a template, outside every scene, with no lifecycle.
    static std::unique_ptr<GameObject> CreateDetached(std::string name);
    // A new object in the current engine's scene, under parent (a root when null).
    static GameObject& Create(std::string name, GameObject* parent = nullptr);

    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    ObjectId instanceId() const { return id_; }
    // Its slot in the slot table of its engine (of its template when detached), for handles.
    const SlotLease& slotLease() const { return slot_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    GameObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    GameObject& Child(std::size_t index) const { return *children_.at(index); }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // Changes whenever a child comes or goes, is shown or hidden, is marked for destruction,
    // gets a new component, is moved or (its rect) resized: what a layout of the children needs
    // to know to redo its work.
    std::uint64_t childrenVersion() const { return childrenVersion_; }
    // The descendant at a path of child names, "Panel/Button"; null when there is none.
    GameObject* Find(std::string_view path) const;
    // The names from the root down to this object, joined by "/".
    std::string Path() const;

    // Moves this object under newParent (a root when null) keeping its local placement.
    void SetParent(GameObject* newParent);

    bool detached() const { return engine_ == nullptr; }
    Engine* engine() const { return engine_; }
    bool destroyRequested() const { return destroyRequested_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    template <class T>
    T* GetComponent() const
    {
        for (const auto& c : components_)
            if (auto* t = As<T>(c.get())) return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = As<T>(c.get())) out.push_back(t);
        return out;
    }

    // Depth first, this object included.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !activeInHierarchy() && !detached()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Component;

    GameObject(std::string name, Engine* engine, std::shared_ptr<SlotTable> slots);

    // The component as a T, null when it is none: a final component type by its kind (a
    // comparison), any other through the type system.
    template <class T>
    static T* As(Component* c);

    void Attach(std::unique_ptr<Component> component);
    // Delivers Awake/OnEnable or OnDisable to this subtree after an activity change.
    void PropagateActivity(bool wasActive);
    // Brings the cached activity in the hierarchy of this subtree up to date, and with it the
    // frame phases its components are in. Stops where nothing changed.
    void RefreshActivity();
    void ChildrenChanged();
    void ActivateComponents();
    void DeactivateComponents();

    std::string name_;
    ObjectId id_ = 0;
    SlotLease slot_;
    Engine* engine_ = nullptr;
    GameObject* parent_ = nullptr;
    Transform* transform_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true; // activeSelf_ of this object and every ancestor
    bool destroyRequested_ = false;
    bool inDestroyBatch_ = false; // while the engine frees what it destroys
    std::uint64_t childrenVersion_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

} // namespace engine
