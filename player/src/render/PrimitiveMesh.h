// Low-poly triangle lists of the model primitives, in a unit box centred on the origin
// (-0.5..0.5 on each axis); a part's size stretches them.
#pragma once

#include <array>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/ModelPart.h"

namespace player {

using Triangle = std::array<engine::Vector3, 3>;

// The shared mesh of a primitive; lives for the whole program.
const std::vector<Triangle>& PrimitiveMesh(engine::render::ModelPrimitive primitive);

} // namespace player
