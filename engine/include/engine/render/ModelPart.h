// One low-poly piece of a 3D model: a primitive shape with a size, a colour and a role.
//
// A model is a tree of objects, each carrying one ModelPart per body part (torso, head, arms,
// a weapon, an effect). The part is placed by its object's Transform (world position, rotation,
// scale) plus its own offset; the host draws it flat-shaded from the active camera. Parts carry
// no rules: the game only shows and hides them, and the host reads them.
#pragma once

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine::render {

enum class ModelPrimitive {
    Box,      // size = width, height, depth
    Sphere,   // size = diameters along x, y, z (an ellipsoid when they differ)
    Cylinder, // size.x, size.z = diameters, size.y = height, standing along y
    Cone,     // as Cylinder, tip at the top
    Plane,    // size.x by size.z, facing up (y); size.y is ignored. Drawn beneath solid parts:
              // floors, shadows, markers
    Disc,     // as Plane, round: diameters size.x and size.z (mats, rings, contact shadows)
};

// Flat parts lie on the ground under the solid ones, and the higher of two flat parts lies on
// top (a shadow on a mat on a floor).
constexpr bool IsFlat(ModelPrimitive primitive)
{
    return primitive == ModelPrimitive::Plane || primitive == ModelPrimitive::Disc;
}

// What a part is to the model, so that the host can move it with the animator's state: arms
// swing in attacks, legs step, the head nods. Body parts stay with the model as a whole.
enum class ModelPartRole { Body, Head, LeftArm, RightArm, LeftLeg, RightLeg };

class ModelPart final : public ComponentBase<ModelPart> {
public:
    ModelPart() = default;
    ModelPart(ModelPrimitive shape, Vector3 extent, Color tint)
        : primitive(shape)
        , size(extent)
        , color(tint)
    {
    }

    ModelPrimitive primitive = ModelPrimitive::Box;
    Vector3 size = Vector3::One(); // in the object's local units, before its Transform's scale
    Vector3 offset;                // the shape's centre in the object's local space
    Color color;
    bool emissive = false;         // drawn unlit at full colour: glows, sparks, projectiles
    ModelPartRole role = ModelPartRole::Body;
};

} // namespace engine::render
