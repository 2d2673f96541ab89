/*
 * Keeps the scene tree: a parent owns its children, each child points back with a raw pointer, and
 * components belong to their object. An object without an engine is a template, which holds the
 * same structure but gets no lifecycle calls from here. A change of activity or parent runs in two
 * passes: RefreshActivity settles the cached flags down the tree, then PropagateActivity makes the
 * callbacks, so these see finished flags. Changes to a list of children raise its owner's
 * childrenVersion_ and notify the engine of a layout change.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

GameObject::GameObject(std::string name, Engine* engine, std::shared_ptr<SlotTable> slots)
    : name_(std::move(name))
    , id_(NextObjectId())
    , slot_(std::move(slots))
    , engine_(engine)
{
}

GameObject::~GameObject()
{
    // Children first, so that no child outlives the parent it points at.
    children_.clear();
    components_.clear();
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name)
{
    // A template of its own: its handles stay good for as long as it lives, whatever engine.
    std::unique_ptr<GameObject> object(new GameObject(std::move(name), nullptr, std::make_shared<SlotTable>()));
    object->AddComponent<Transform>();
    return object;
}

GameObject& GameObject::Create(std::string name, GameObject* parent)
{
    if (parent && parent->detached()) {
        // A child of a template is part of the template.
        std::unique_ptr<GameObject> child(new GameObject(std::move(name), nullptr, parent->slot_.table()));
        child->parent_ = parent;
        // Set by hand, as RefreshActivity is not run on this path: a child made under a hidden
        // template must start out hidden in the hierarchy too.
        child->activeInHierarchy_ = parent->activeInHierarchy_;
        child->AddComponent<Transform>();
        parent->children_.push_back(std::move(child));
        parent->ChildrenChanged();
        return *parent->children_.back();
    }
    // A child lives in its parent's engine, whichever engine is current.
    Engine& engine = parent ? *parent->engine() : Engine::Current();
    return engine.CreateObject(std::move(name), parent);
}

void GameObject::ChildrenChanged()
{
    ++childrenVersion_;
    if (engine_) engine_->NoteLayoutChange();
}

void GameObject::SetActive(bool active)
{
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // The parent's version goes up even if an ancestor keeps this object hidden, since layout code
    // picks its children by activeSelf.
    if (parent_) parent_->ChildrenChanged();
    else if (engine_) engine_->NoteLayoutChange();
    RefreshActivity();
    PropagateActivity(!active);
}

void GameObject::RefreshActivity()
{
    // Both the object's own flag and the parent's cached result must be true. If the result stays
    // the same, the walk stops here, as nothing below can change either.
    const bool active = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (active == activeInHierarchy_) return;
    activeInHierarchy_ = active;
    if (engine_)
        for (const auto& c : components_) engine_->SyncPhases(*c);
    for (const auto& child : children_) child->RefreshActivity();
}

// Goes by the refreshed flag, not by the argument. It may reach children that are already in the
// right state; awoken_ and enabledCalled_ keep them from getting a callback twice.
void GameObject::PropagateActivity(bool /*wasActive*/)
{
    if (detached()) return;
    if (activeInHierarchy())
        ActivateComponents();
    else
        DeactivateComponents();
    // A snapshot: a lifecycle call may move a child away (children it adds wake as they come).
    std::vector<GameObject*> children;
    children.reserve(children_.size());
    for (const auto& child : children_) children.push_back(child.get());
    for (GameObject* child : children)
        if (child->parent_ == this) child->PropagateActivity(false);
}

// Running this again does just what is still owed. Both flags are set before their callbacks, so
// an Awake that adds a component, and so comes back in through Attach, is not itself called again.
void GameObject::ActivateComponents()
{
    if (detached() || engine_->buildingScene_ || destroyRequested_) return;
    // By index: Awake and OnEnable may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!activeInHierarchy()) return; // a callback hid the object
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            engine_->Register(*c);
            c->Awake();
            if (!activeInHierarchy()) return;
        }
        if (c->enabled_ && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            // Once started_ is set, showing the object again brings OnEnable without another
            // Start.
            if (!c->started_) engine_->ScheduleStart(*c);
            c->OnEnable();
        }
    }
}

void GameObject::DeactivateComponents()
{
    if (detached()) return;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // Sequences end with their owner's object being hidden, enabled or not.
        engine_->sequences().StopAllOwnedBy(*c);
        // OnDisable goes only to components that had OnEnable; clearing the flag lets the next
        // activation call OnEnable again.
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
}

void GameObject::Attach(std::unique_ptr<Component> component)
{
    // Owner, kind and slot must be in place before ActivateComponents below, which may run the
    // component's Awake within this same call.
    component->owner_ = this;
    component->kind_ = component->ExactKind();
    component->slot_ = SlotLease(slot_.table());
    Component* c = component.get();
    components_.push_back(std::move(component));
    if (auto* t = As<Transform>(c); t && !transform_) transform_ = t;
    if (parent_) parent_->ChildrenChanged();
    if (!detached() && activeInHierarchy()) ActivateComponents();
}

// Goes down one level for each part and takes the first child of that name which is not being
// destroyed. "a/b" finds a, then b under it; "a/" gives a, an empty path gives this object, and
// "a//b" looks for a child with an empty name.
GameObject* GameObject::Find(std::string_view path) const
{
    const GameObject* node = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& child : node->children_)
            if (child->name_ == part && !child->destroyRequested_) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        node = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(node);
}

// Begins with the root's own name: for A under Root this gives "Root/A", while Find called on Root
// expects "A".
std::string GameObject::Path() const
{
    std::string path = name_;
    for (const GameObject* o = parent_; o; o = o->parent_) path = o->name_ + "/" + path;
    return path;
}

void GameObject::SetParent(GameObject* newParent)
{
    if (newParent == parent_) return;
    if (detached()) return; // templates keep their shape
    // Holds the object between the two lists; without it, the erase below would destroy the object
    // inside its own method.
    std::unique_ptr<GameObject> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
        self = std::move(*it);
        siblings.erase(it);
        parent_->ChildrenChanged();
    } else {
        self = engine_->TakeRoot(*this);
    }
    // Read before the flags are refreshed, so that a move between two active parents makes no
    // callbacks.
    const bool wasActive = activeInHierarchy();
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(std::move(self));
        newParent->ChildrenChanged();
    }
    else {
        engine_->sceneRoots_.push_back(std::move(self));
        engine_->NoteLayoutChange();
    }
    RefreshActivity();
    if (wasActive != activeInHierarchy()) PropagateActivity(wasActive);
}

} // namespace engine
