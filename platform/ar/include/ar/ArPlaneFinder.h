// The ground-plane finder: while its object is shown it looks for a horizontal surface where
// the camera points, and marks the spot it found by moving its own object there.
//
// Without a camera feed the surface is a setting: a horizontal plane at `surfaceHeight`. The
// finder needs `scanTime` seconds of game time with its object shown before it reports a plane
// (the time a phone needs to map a surface); from then on it follows the camera's aim on that
// plane while it stays shown. The found plane faces the camera: its +z points back towards it.
#pragma once

#include "ar/ArPose.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {
class ReferenceMap;
} // namespace engine

namespace ar {

class ArPlaneFinder final : public engine::ComponentBase<ArPlaneFinder> {
public:
    static constexpr float kDefaultScanTime = 1.5f;
    static constexpr float kDefaultMaxDistance = 8.0f;

    // The camera the finder aims with (its local +z); without one it looks straight down
    // from its own object.
    engine::Transform* camera = nullptr;
    float scanTime = kDefaultScanTime;
    float surfaceHeight = 0.0f;             // world y of the surface to find
    float maxDistance = kDefaultMaxDistance; // surfaces farther along the aim are not seen

    bool planeFound() const { return planeFound_; }
    // The found plane; meaningful once planeFound().
    const ArPose& planePose() const { return pose_; }
    // Seconds of scanning so far.
    float scannedTime() const { return scanned_; }
    // Forgets the plane and starts the scan over.
    void ResetScan();

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Update(float deltaTime) override;

private:
    // Where the aim meets the surface, facing the camera; false when it does not meet it.
    bool HitSurface(ArPose& out) const;

    bool planeFound_ = false;
    float scanned_ = 0.0f;
    ArPose pose_;
};

} // namespace ar
