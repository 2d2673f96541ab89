// Where the kit found something in the world: a position and an orientation, world space.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace ar {

struct ArPose {
    engine::Vector3 position;
    engine::Quaternion rotation = engine::Quaternion::Identity();
};

} // namespace ar
