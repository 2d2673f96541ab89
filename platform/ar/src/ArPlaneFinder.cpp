// The plane finder: a scan timer, then a ray from the camera onto the surface's height.
#include "ar/ArPlaneFinder.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceMap.h"

namespace ar {

namespace {

constexpr float kRadToDeg = 57.29578f;
// An aim closer to level than this never meets the surface within reach.
constexpr float kMinVerticalAim = 1e-4f;
// Closer to the camera than this, there is no telling which way the plane faces.
constexpr float kMinFacingDistance = 1e-4f;

// Turns an object in world space, whatever its parent's rotation.
void SetWorldRotation(engine::Transform& transform, const engine::Quaternion& world)
{
    const engine::Transform* parent = transform.parent();
    transform.SetLocalRotation(parent ? parent->rotation().Inverse() * world : world);
}

} // namespace

void ArPlaneFinder::ResetScan()
{
    planeFound_ = false;
    scanned_ = 0.0f;
}

void ArPlaneFinder::Update(float deltaTime)
{
    if (!planeFound_) {
        scanned_ += deltaTime;
        if (scanned_ + 1e-6f < scanTime) return;
    }
    ArPose hit;
    if (!HitSurface(hit)) return; // aiming away from the surface: keep the last plane, if any
    pose_ = hit;
    planeFound_ = true;
    transform().SetPosition(pose_.position);
    SetWorldRotation(transform(), pose_.rotation);
}

bool ArPlaneFinder::HitSurface(ArPose& out) const
{
    const engine::Vector3 origin = camera ? camera->position() : transform().position();
    const engine::Vector3 aim = camera ? camera->rotation() * engine::Vector3{0.0f, 0.0f, 1.0f}
                                       : engine::Vector3{0.0f, -1.0f, 0.0f};
    const float drop = surfaceHeight - origin.y;
    if (std::abs(aim.y) < kMinVerticalAim) return false;
    const float along = drop / aim.y;
    if (along < 0.0f) return false; // the surface lies behind the aim
    const engine::Vector3 point = origin + aim * along;
    if (engine::Vector3::Distance(origin, point) > maxDistance) return false;

    // The plane turns about y so that its +z points back at the camera.
    const float dx = origin.x - point.x;
    const float dz = origin.z - point.z;
    float yaw = 0.0f;
    if (std::sqrt(dx * dx + dz * dz) > kMinFacingDistance) yaw = std::atan2(dx, dz) * kRadToDeg;
    out.position = point;
    out.rotation = engine::Quaternion::Euler(0.0f, yaw, 0.0f);
    return true;
}

void ArPlaneFinder::RemapReferences(const engine::ReferenceMap& map) { map.Remap(camera); }

} // namespace ar
