/*
 * Stores placement relative to the parent and works out world values on each call by going up the
 * chain of parents. SetPosition turns a world position into the parent's units and hands it to
 * SetLocalPosition, which reports a change only if the value differs.
 */
#include "engine/scene/Transform.h"

namespace engine {

void Transform::SetLocalPosition(Vector3 p)
{
    const bool moved = !(p == localPosition_);
    localPosition_ = p;
    if (moved) NotePlacementChanged(false);
}

Transform* Transform::parent() const
{
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

Vector3 Transform::TransformPoint(Vector3 local) const
{
    // Scale, then rotation, then translation, repeated at each parent: with scale 2, no rotation
    // and position 3, a local 1 becomes 5.
    Vector3 p = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
    if (const Transform* up = parent()) p = up->TransformPoint(p);
    return p;
}

Vector3 Transform::position() const
{
    const Transform* up = parent();
    return up ? up->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const
{
    const Transform* up = parent();
    return up ? up->rotation() * localRotation_ : localRotation_;
}

void Transform::SetPosition(Vector3 world)
{
    const Transform* up = parent();
    if (!up) {
        SetLocalPosition(world);
        return;
    }
    // Undo the parent's placement: translation, then rotation, then scale.
    const Vector3 inParent = up->rotation().Inverse() * (world - up->position());
    Vector3 scale{1, 1, 1};
    // Gathers the scales of all ancestors: under scales 2 and 3, an offset of 12 becomes 2.
    for (const Transform* t = up; t; t = t->parent()) scale = Vector3::Scale(scale, t->localScale_);
    auto safeDiv = [](float v, float s) { return s == 0.0f ? 0.0f : v / s; };
    // Exact for uniform scales, which is what the game uses.
    SetLocalPosition({safeDiv(inParent.x, scale.x), safeDiv(inParent.y, scale.y), safeDiv(inParent.z, scale.z)});
}

void Transform::Rotate(Vector3 eulerDegrees)
{
    // Multiplied on the right, so the turn is about the object's own axes.
    localRotation_ = localRotation_ * Quaternion::Euler(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z);
}

} // namespace engine
