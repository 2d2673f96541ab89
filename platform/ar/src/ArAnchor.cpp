// The anchor: copies the finder's plane onto its object while the finder is shown.
#include "ar/ArAnchor.h"

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceMap.h"
#include "engine/scene/Transform.h"

namespace ar {

bool ArAnchor::placed() const { return !planeFinder || !planeFinder->isActiveAndEnabled(); }

void ArAnchor::Update(float)
{
    ShowContent(placed());
    // A hidden finder no longer tracks: the object keeps its last anchoring.
    if (placed() || !planeFinder->planeFound()) return;
    PlaceOn(planeFinder->planePose());
}

void ArAnchor::ShowContent(bool show)
{
    if (show == contentShown_) return;
    contentShown_ = show;
    // A snapshot: what the children do when shown or hidden may change the list.
    std::vector<engine::GameObject*> children;
    for (const auto& child : gameObject().children()) children.push_back(child.get());
    for (engine::GameObject* child : children) child->SetActive(show);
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
