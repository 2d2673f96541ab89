// Base of everything attached to a game object: lifecycle hooks, timed sequences and cloning.
//
// Lifecycle, in the order the engine calls it: Awake once when the component first becomes
// active in the hierarchy (at once when attached to an active object), OnEnable each time it
// becomes active and enabled, Start once before its first Update, Update every frame,
// FixedUpdate every fixed step, OnDisable when it stops being active and enabled, OnDestroy
// when its object is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "engine/scene/Handle.h"
#include "engine/scene/ObjectId.h"
#include "engine/scene/SlotTable.h"
#include "engine/sequence/Sequence.h"

namespace engine {

class Engine;
class GameObject;
class ReferenceMap;
class Transform;

// One address per component type: what a lookup compares instead of asking the type system.
template <class T>
inline constexpr char kComponentKind = 0;

class Component {
public:
    virtual ~Component();
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    // The engine its object lives in; null for a template's component or one not yet attached.
    Engine* engine() const;
    Transform& transform() const;
    ObjectId instanceId() const { return id_; }
    // Its slot in its object's slot table, for handles; empty until attached.
    const SlotLease& slotLease() const { return slot_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Runs the sequence's first step now, up to its first wait, then resumes it in later frames.
    // The sequence belongs to this component and ends when its object is hidden or destroyed.
    void StartSequence(Sequence sequence);
    void StopAllSequences();

    // A fresh copy for Instantiate: same settings, no owner, no lifecycle history.
    virtual std::unique_ptr<Component> Clone() const = 0;
    // Points every reference this component declares that lay inside the copied template at
    // the copy's own part. References outside the template are left as they are.
    virtual void RemapReferences(const ReferenceMap& map);
    // The kind of this component's own type, for lookups of final types; null for a type that
    // does not declare one (ComponentBase does).
    virtual const void* ExactKind() const { return nullptr; }
    // ExactKind() as it was when the component was attached: read without a virtual call.
    const void* kind() const { return kind_; }

protected:
    Component();
    Component(const Component& other);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The empty per-frame hooks note that they are empty, so the engine stops calling them.
    virtual void Update(float deltaTime)
    {
        (void)deltaTime;
        emptyHooks_ |= kEmptyUpdate;
    }
    virtual void FixedUpdate(float fixedDeltaTime)
    {
        (void)fixedDeltaTime;
        emptyHooks_ |= kEmptyFixedUpdate;
    }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // For the placement components: this object was moved (resized: its size changed), which a
    // layout of its parent's children and the engine's layout need to know.
    void NotePlacementChanged(bool resized);

private:
    friend class GameObject;
    friend class Engine;

    static constexpr std::uint8_t kEmptyUpdate = 1;
    static constexpr std::uint8_t kEmptyFixedUpdate = 2;

    GameObject* owner_ = nullptr;
    const void* kind_ = nullptr;
    ObjectId id_ = 0;
    SlotLease slot_;
    std::uint64_t wakeOrder_ = 0; // the engine's frame phases call components in this order
    std::uint8_t emptyHooks_ = 0;
    bool inUpdates_ = false;
    bool inFixedUpdates_ = false;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // OnEnable delivered and OnDisable not yet
    bool destroyed_ = false;
};

// Gives a component type its Clone() by copy construction, and its kind.
template <class Self, class Base = Component>
class ComponentBase : public Base {
public:
    using ExactComponent = Self;

    std::unique_ptr<Component> Clone() const override
    {
        return std::unique_ptr<Component>(new Self(static_cast<const Self&>(*this)));
    }
    const void* ExactKind() const override { return &kComponentKind<Self>; }

protected:
    using Base::Base;
};

// A final type made with ComponentBase is found by comparing kinds: no object of another type
// carries its kind, and nothing derives from it.
template <class T>
concept KindComparable = std::is_final_v<T> && requires { typename T::ExactComponent; }
                         && std::is_same_v<typename T::ExactComponent, T>;

} // namespace engine

#include "engine/scene/GameObject.h"

namespace engine {

inline Engine* Component::engine() const { return owner_ ? owner_->engine() : nullptr; }

template <class T>
T* GameObject::As(Component* c)
{
    if constexpr (KindComparable<T>)
        return c->kind() == &kComponentKind<T> ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}

template <class T>
T* Component::GetComponent() const
{
    return owner_ ? owner_->template GetComponent<T>() : nullptr;
}

} // namespace engine
