// The anchor: copies the finder's plane onto its object while the finder is shown.
#include "ar/ArAnchor.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceMap.h"
#include "engine/scene/Transform.h"

namespace ar {

void ArAnchor::Update(float)
{
    // A hidden finder no longer tracks: the object keeps its last anchoring.
    if (!planeFinder || !planeFinder->isActiveAndEnabled() || !planeFinder->planeFound()) return;
    PlaceOn(planeFinder->planePose());
}

void ArAnchor::PlaceOn(const ArPose& pose)
{
    engine::Transform& t = transform();
    t.SetPosition(pose.position);
    const engine::Transform* parent = t.parent();
    t.SetLocalRotation(parent ? parent->rotation().Inverse() * pose.rotation : pose.rotation);
    anchored_ = true;
}

void ArAnchor::RemapReferences(const engine::ReferenceMap& map) { map.Remap(planeFinder); }

} // namespace ar
