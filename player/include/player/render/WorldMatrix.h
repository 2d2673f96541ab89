// Where an object's space lies in the world, as one affine map: a point in the object's space
// goes to world space with a matrix product and an add, instead of a walk up its parents.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Transform.h"

namespace player {

struct WorldMatrix {
    // The images of the object's x, y and z axes (scaled), and of its origin.
    engine::Vector3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    engine::Vector3 origin{0, 0, 0};

    engine::Vector3 Apply(engine::Vector3 p) const { return origin + x * p.x + y * p.y + z * p.z; }

    // A transform's own placement in its parent's space: translation, rotation, scale.
    static WorldMatrix Local(const engine::Transform& t)
    {
        const engine::Quaternion r = t.localRotation();
        const engine::Vector3 s = t.localScale();
        return {r * engine::Vector3{s.x, 0, 0}, r * engine::Vector3{0, s.y, 0}, r * engine::Vector3{0, 0, s.z},
                t.localPosition()};
    }

    // This map after the child's: the child's space carried into this one's world.
    WorldMatrix Then(const WorldMatrix& child) const
    {
        return {Linear(child.x), Linear(child.y), Linear(child.z), Apply(child.origin)};
    }

private:
    engine::Vector3 Linear(engine::Vector3 v) const { return x * v.x + y * v.y + z * v.z; }
};

} // namespace player
