// Anchors its object (the arena) on the plane a finder found: it follows the plane while the
// finder is shown, and stays where it was anchored once the finder is hidden. As anchored
// content does on a phone, what stands on the anchor (its children) appears only once it is
// placed: while the finder looks, only the finder's preview marks the spot.
#pragma once

#include "ar/ArPlaneFinder.h"
#include "engine/scene/Component.h"

namespace engine {
class ReferenceMap;
} // namespace engine

namespace ar {

class ArAnchor final : public engine::ComponentBase<ArAnchor> {
public:
    ArPlaneFinder* planeFinder = nullptr;

    // True once the object has been placed on a found plane.
    bool anchored() const { return anchored_; }
    // True once the content is placed for good: the finder is hidden (or there is none). The
    // children are shown exactly while this holds.
    bool placed() const;

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override { ShowContent(placed()); }
    void Update(float deltaTime) override;

private:
    void PlaceOn(const ArPose& pose);
    void ShowContent(bool show);

    bool anchored_ = false;
    bool contentShown_ = true;
};

} // namespace ar
