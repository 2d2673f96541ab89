// Placement of an object relative to its parent: position, rotation and scale.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine {

class Transform final : public ComponentBase<Transform> {
public:
    Vector3 localPosition() const { return localPosition_; }
    // Moving an object counts as a change of its parent's children (a layout's business).
    void SetLocalPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) { localRotation_ = q; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e.x, e.y, e.z); }

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;

    // Turns the object about its own axes by Euler angles in degrees.
    void Rotate(Vector3 eulerDegrees);
    // A point in this transform's space carried to world space.
    Vector3 TransformPoint(Vector3 local) const;

    Transform* parent() const;

private:
    Vector3 localPosition_ = Vector3::Zero();
    Quaternion localRotation_ = Quaternion::Identity();
    Vector3 localScale_ = Vector3::One();
};

} // namespace engine
