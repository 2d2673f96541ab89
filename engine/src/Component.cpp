/*
 * Gives components their identity, their enabled state and their timed sequences, passing the work
 * on to the owner's engine. A component without an owner, or in a template outside any engine,
 * only keeps its flags.
 */
#include "engine/scene/Component.h"

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceMap.h"
#include "engine/scene/Transform.h"

namespace engine {

Component::Component()
    : id_(NextObjectId())
{
}

// A copy has its own id and takes over only the enabled flag; Engine::Instantiate sets its owner
// and slot afterwards.
Component::Component(const Component& other)
    : id_(NextObjectId())
    , enabled_(other.enabled_)
{
}

void Component::NotePlacementChanged(bool resized)
{
    if (!owner_) return;
    if (GameObject* parent = owner_->parent_) ++parent->childrenVersion_;
    if (resized && owner_->engine_) owner_->engine_->NoteLayoutChange();
}

Component::~Component()
{
    // Normally gone from the frame phases with its OnDestroy already; never left behind.
    if ((inUpdates_ || inFixedUpdates_) && owner_ && owner_->engine()) {
        // Set first, because SyncPhases takes a component out of its phases once it no longer
        // counts as callable.
        destroyed_ = true;
        owner_->engine()->SyncPhases(*this);
    }
}

Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool enabled)
{
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before Awake only the flag changes.
    if (!owner_ || owner_->detached() || !awoken_) return;
    owner_->engine()->SyncPhases(*this);
    if (enabled && owner_->activeInHierarchy())
        owner_->ActivateComponents();
    else if (!enabled && enabledCalled_) {
        // Engine::DestroyHooks tests this flag too, so a component disabled here gets no second
        // OnDisable when destroyed.
        enabledCalled_ = false;
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const
{
    return enabled_ && !destroyed_ && owner_ && !owner_->detached() && owner_->activeInHierarchy();
}

void Component::StartSequence(Sequence sequence)
{
    // A hidden or destroyed owner could never run it to the end.
    if (!owner_ || owner_->detached() || !owner_->activeInHierarchy() || destroyed_) {
        Debug::LogWarning("A timed sequence could not start: its object '" + (owner_ ? owner_->name() : std::string()) + "' is not active");
        return;
    }
    owner_->engine()->sequences().Start(*this, std::move(sequence));
}

void Component::StopAllSequences()
{
    if (owner_ && owner_->engine()) owner_->engine()->sequences().StopAllOwnedBy(*this);
}

// Engine::Instantiate calls this on each clone once the whole tree is copied; a component holding
// references overrides it to point them into the copy.
void Component::RemapReferences(const ReferenceMap&) {}

} // namespace engine
