// Anchors its object (the arena) on the plane a finder found: it follows the plane while the
// finder is shown, and stays where it was anchored once the finder is hidden.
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

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Update(float deltaTime) override;

private:
    void PlaceOn(const ArPose& pose);

    bool anchored_ = false;
};

} // namespace ar
