// What the AR plane finder shows: while scanning, a searching reticle over the camera view;
// once a plane is found, the plane itself, drawn at this object's Transform, with the outline
// of the arena's footprint, so the player sees where the arena will stand. The game sets planeFound; the host only draws it.
#pragma once

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine::render {

class PlaneFinderVisual final : public ComponentBase<PlaneFinderVisual> {
public:
    bool planeFound = false;
    Vector2 planeSize{0.8f, 0.8f}; // world units along x and z
    Vector2 footprint;             // diameters of the arena's outline previewed on the found plane; none when 0
    Color color{0.35f, 0.85f, 1.0f, 0.4f};
};

} // namespace engine::render
