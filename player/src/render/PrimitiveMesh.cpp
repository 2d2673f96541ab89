// Building the primitive meshes once.
#include "render/PrimitiveMesh.h"

#include <cmath>
#include <numbers>

namespace player {
namespace {

using engine::Vector3;
using engine::render::ModelPrimitive;

// Builds the triangles of each primitive in a unit box around the origin and hands them out as
// shared, read-only lists. PrimitiveMesh makes all six lists on its first call and later only
// picks one by reference. Cylinder and Sphere take their rim points from Around, while Box, Plane
// and the sides of a cylinder go through Quad. WorldRenderer::Emit turns the normals itself, so
// the winding here does not decide which faces show.
constexpr int kSides = 12;     // around cylinders, cones and spheres: round enough, still faceted
constexpr int kRings = 7;      // from pole to pole of a sphere

// Cut along the diagonal a to c, so the corners must go round the edge in order; swapping two
// neighbours would give overlapping triangles and a gap.
void Quad(std::vector<Triangle>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 d)
{
    out.push_back({a, b, c});
    out.push_back({a, c, d});
}

std::vector<Triangle> Box()
{
    std::vector<Triangle> t;
    const float h = 0.5f;
    Quad(t, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h});
    Quad(t, {-h, -h, h}, {-h, h, h}, {h, h, h}, {h, -h, h});
    Quad(t, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-h, -h, h});
    Quad(t, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h});
    Quad(t, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h});
    Quad(t, {-h, -h, -h}, {-h, -h, h}, {h, -h, h}, {h, -h, -h});
    return t;
}

// i counts twelfths of a turn: i = 3 is 90 degrees, which gives (0, y, radius) but for rounding. i
// may equal kSides, which lands on the start again and closes the ring.
Vector3 Around(int i, float radius, float y)
{
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSides;
    return {std::cos(a) * radius, y, std::sin(a) * radius};
}

// A top radius of 0 makes a cone: each side is then one triangle up to the tip and the top cap is
// left out, 24 triangles in place of 48.
std::vector<Triangle> Cylinder(float topRadius)
{
    std::vector<Triangle> t;
    const Vector3 bottom{0, -0.5f, 0};
    const Vector3 top{0, 0.5f, 0};
    for (int i = 0; i < kSides; ++i) {
        const Vector3 b0 = Around(i, 0.5f, -0.5f), b1 = Around(i + 1, 0.5f, -0.5f);
        const Vector3 t0 = Around(i, topRadius, 0.5f), t1 = Around(i + 1, topRadius, 0.5f);
        t.push_back({bottom, b1, b0});
        if (topRadius > 0.0f) {
            Quad(t, b0, b1, t1, t0);
            t.push_back({top, t0, t1});
        } else {
            t.push_back({b0, b1, top});
        }
    }
    return t;
}

std::vector<Triangle> Sphere()
{
    std::vector<Triangle> t;
    auto point = [](int ring, int side) {
        // Ring 0 is the top pole (y = 0.5) and ring kRings the bottom one; the radius shrinks to
        // nothing at both.
        const float phi = std::numbers::pi_v<float> * static_cast<float>(ring) / kRings;
        const float r = 0.5f * std::sin(phi);
        return Around(side, r, 0.5f * std::cos(phi));
    };
    for (int ring = 0; ring < kRings; ++ring)
        for (int side = 0; side < kSides; ++side) {
            const Vector3 a = point(ring, side), b = point(ring, side + 1);
            const Vector3 c = point(ring + 1, side + 1), d = point(ring + 1, side);
            // At the top pole a and b coincide, and at the bottom c and d do, so one triangle of
            // each such patch has no area and is skipped.
            if (ring > 0) t.push_back({a, b, c});
            if (ring < kRings - 1) t.push_back({a, c, d});
        }
    return t;
}

std::vector<Triangle> Plane()
{
    std::vector<Triangle> t;
    Quad(t, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f});
    return t;
}

// A fan around the centre, facing up.
std::vector<Triangle> Disc()
{
    std::vector<Triangle> t;
    constexpr int kDiscSides = 2 * kSides;
    for (int side = 0; side < kDiscSides; ++side) {
        // Around divides by kSides, so the finer steps of the disc are worked out here.
        const float a0 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(side) / kDiscSides;
        const float a1 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(side + 1) / kDiscSides;
        t.push_back({Vector3{0, 0, 0}, Vector3{0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)},
            Vector3{0.5f * std::cos(a1), 0, 0.5f * std::sin(a1)}});
    }
    return t;
}

} // namespace

const std::vector<Triangle>& PrimitiveMesh(ModelPrimitive primitive)
{
    // Local statics are built once, even when several threads make the first call.
    static const std::vector<Triangle> box = Box();
    static const std::vector<Triangle> sphere = Sphere();
    static const std::vector<Triangle> cylinder = Cylinder(0.5f);
    static const std::vector<Triangle> cone = Cylinder(0.0f);
    static const std::vector<Triangle> plane = Plane();
    static const std::vector<Triangle> disc = Disc();
    switch (primitive) {
    case ModelPrimitive::Box: return box;
    case ModelPrimitive::Sphere: return sphere;
    case ModelPrimitive::Cylinder: return cylinder;
    case ModelPrimitive::Cone: return cone;
    case ModelPrimitive::Plane: return plane;
    case ModelPrimitive::Disc: return disc;
    }
    // Reached only by a value outside the enumerators, which gets a box.
    return box;
}

} // namespace player
