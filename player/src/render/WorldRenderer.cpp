// Projection, shading, posing and painter's sorting of the 3D world.
#include "player/render/WorldRenderer.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/ModelPart.h"
#include "engine/render/PlaneFinderVisual.h"
#include "engine/render/SimulatedCameraView.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "player/render/CanvasSpace.h"
#include "player/render/Painter.h"
#include "player/render/RenderTarget.h"
#include "player/render/RowBatch.h"
#include "player/render/TriangleSpans.h"
#include "render/PrimitiveMesh.h"

namespace player {
namespace {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;
using engine::render::ModelPart;
using engine::render::ModelPartRole;

constexpr float kPi = std::numbers::pi_v<float>;
const char* const kAnimationParameter = "Animation";
constexpr float kRoomNearPlane = 0.3f;
constexpr float kPreviewPulse = 1.2f;     // breaths a second of the arena's previewed outline
constexpr float kPreviewRingWidth = 0.06f; // of the outline, against its radius
constexpr float kRoomFrontReach = 8.0f; // how far the room reaches back from the table, behind the camera

float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Length(Vector3 a) { return std::sqrt(Dot(a, a)); }
Vector3 Normalized(Vector3 a)
{
    const float l = Length(a);
    return l > 1e-8f ? a * (1.0f / l) : Vector3{0, 1, 0};
}
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Smooth(float t)
{
    t = Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}
// Up and back down over `span` seconds.
float Pulse(float t, float span) { return std::sin(kPi * Clamp01(t / span)); }

Uint8 Byte(float v) { return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f); }

std::string PathOf(const engine::GameObject& object)
{
    std::string path = object.name();
    for (const engine::GameObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

// A character's figure is the object whose children hold its head.
bool HoldsAHead(const engine::GameObject& object)
{
    for (const auto& child : object.children())
        for (const ModelPart* part : child->GetComponents<ModelPart>())
            if (part->role == ModelPartRole::Head) return true;
    return false;
}

template <class F>
void ForEachShown(const engine::GameObject& object, const F& visit)
{
    if (!object.activeSelf() || object.destroyRequested()) return;
    visit(object);
    for (const auto& child : object.children()) ForEachShown(*child, visit);
}

template <class F>
void ForEachShownInWorld(const engine::Engine& engine, const F& visit)
{
    for (const engine::GameObject* root : engine.RootObjects()) ForEachShown(*root, visit);
}

// Furniture of the simulated room: centres from the floor (y) and the back wall (z), metres.
struct RoomFurniture {
    Vector3 centre;
    Vector3 size;
    Color color;
};
constexpr std::array<RoomFurniture, 8> kRoomFurniture{{
    {{-0.9f, 0.22f, -0.5f}, {2.0f, 0.44f, 0.8f}, {0.3f, 0.42f, 0.55f, 1}},   // sofa seat
    {{-0.9f, 0.55f, -0.14f}, {2.0f, 0.7f, 0.22f}, {0.27f, 0.38f, 0.5f, 1}},  // its back
    {{-1.95f, 0.34f, -0.5f}, {0.16f, 0.68f, 0.8f}, {0.25f, 0.36f, 0.48f, 1}}, // its arms
    {{0.15f, 0.34f, -0.5f}, {0.16f, 0.68f, 0.8f}, {0.25f, 0.36f, 0.48f, 1}},
    {{-1.4f, 0.56f, -0.38f}, {0.5f, 0.36f, 0.14f}, {0.86f, 0.62f, 0.3f, 1}}, // cushions
    {{-0.4f, 0.56f, -0.38f}, {0.5f, 0.36f, 0.14f}, {0.78f, 0.36f, 0.3f, 1}},
    {{1.5f, 0.42f, -0.28f}, {1.1f, 0.84f, 0.5f}, {0.5f, 0.34f, 0.22f, 1}},   // sideboard
    {{1.5f, 1.0f, -0.28f}, {0.3f, 0.32f, 0.3f}, {0.2f, 0.5f, 0.28f, 1}},     // a plant on it
}};

// The simulated outdoor place around the life-size arena, in metres from the arena's spot on
// the ground (x right, z away from the camera).
struct OutdoorProp {
    Vector3 position;
    Vector3 size;
    Color color;
    bool cone = false;
};

struct OutdoorPlace {
    Color zenith{0.29f, 0.52f, 0.86f, 1};
    Color haze{0.80f, 0.88f, 0.95f, 1};
    Color field{0.42f, 0.58f, 0.30f, 1};
    Color grass{0.36f, 0.62f, 0.27f, 1};
    Color trunk{0.40f, 0.27f, 0.16f, 1};
    Color leaves{0.18f, 0.42f, 0.2f, 1};
    float skyDistance = 1000.0f;
    float groundReach = 600.0f;
    float tileSize = 4.0f;
    int tilesAcross = 30;
    float treeHeight = 6.0f;
    std::array<OutdoorProp, 7> hills{{
        {{-140, -20, 260}, {260, 90, 120}, {0.45f, 0.6f, 0.42f, 1}},
        {{120, -25, 230}, {240, 100, 110}, {0.42f, 0.57f, 0.4f, 1}},
        {{0, -30, 320}, {300, 110, 120}, {0.5f, 0.64f, 0.5f, 1}},
        {{-60, 0, 520}, {300, 110, 200}, {0.66f, 0.74f, 0.84f, 1}, true},
        {{110, 0, 560}, {340, 95, 200}, {0.68f, 0.75f, 0.85f, 1}, true},
        {{-230, 0, 500}, {260, 80, 160}, {0.7f, 0.77f, 0.86f, 1}, true},
        {{40, -6, 90}, {70, 16, 40}, {0.34f, 0.52f, 0.28f, 1}},
    }};
    std::array<OutdoorProp, 4> clouds{{
        {{-120, 150, 480}, {120, 22, 30}, {0.97f, 0.98f, 1.0f, 0.9f}},
        {{60, 190, 520}, {160, 26, 30}, {0.97f, 0.98f, 1.0f, 0.85f}},
        {{180, 130, 470}, {90, 18, 30}, {0.97f, 0.98f, 1.0f, 0.9f}},
        {{-30, 230, 560}, {110, 20, 30}, {0.97f, 0.98f, 1.0f, 0.8f}},
    }};
    // Trees: none nearer the arena than its mat, so no fighter ever stands in one.
    std::array<Vector3, 12> trees{{
        {-11, 0, 14}, {-15, 0, 22}, {-8, 0, 31}, {12, 0, 17}, {17, 0, 27}, {9, 0, 36},
        {-24, 0, 40}, {26, 0, 44}, {-3, 0, 48}, {-18, 0, 8}, {19, 0, 6}, {4, 0, 58},
    }};
};
const OutdoorPlace kOutdoors;

// How a model stands this frame, from its animator.
struct Pose {
    Vector3 translate;     // world units
    float fallDegrees = 0; // about the model's right axis, its top going backwards
    float spinDegrees = 0; // about its up axis
    float rightArm = 0, leftArm = 0, legs = 0, head = 0; // limb swings forward, degrees
};

// Seconds since the value was last set: setting the same move again plays it again, as a
// trigger would, whether or not the animator has a state machine.
float SecondsInState(const engine::Animator& animator, const engine::Engine& engine)
{
    const auto& history = animator.history();
    for (auto it = history.rbegin(); it != history.rend(); ++it)
        if (it->parameter == kAnimationParameter)
            return static_cast<float>(engine.frameCount() - it->frame) * engine.deltaTime();
    return static_cast<float>(animator.stateTime());
}

Pose PoseOf(const engine::Animator& animator, const engine::Engine& engine, float scale, Vector3 forward, Vector3 up,
            Vector3 right)
{
    Pose p;
    const float t = SecondsInState(animator, engine);
    const float now = static_cast<float>(engine.time());
    switch (animator.GetInteger(kAnimationParameter)) {
    case 1: { // melee: a lunge with a swing
        const float e = Pulse(t, 0.7f);
        p.translate = forward * (0.35f * scale * e);
        p.rightArm = 115.0f * e;
        p.leftArm = 25.0f * e;
        p.legs = 25.0f * e;
        break;
    }
    case 2: { // ranged: arms out, a recoil
        const float hold = Clamp01(t / 0.15f) * (1.0f - Smooth((t - 0.7f) / 0.3f));
        p.translate = forward * (-0.08f * scale * Pulse(t - 0.15f, 0.3f));
        p.rightArm = p.leftArm = 85.0f * hold;
        break;
    }
    case 3: { // special: a leaping spin
        const float e = Pulse(t, 0.9f);
        p.spinDegrees = 360.0f * Smooth(t / 0.9f);
        p.translate = up * (0.3f * scale * e);
        p.rightArm = p.leftArm = 160.0f * e;
        break;
    }
    case 4: { // hit: knocked back, shaking
        const float e = Pulse(t, 0.45f);
        p.translate = forward * (-0.18f * scale * e) + right * (0.03f * scale * std::sin(55.0f * t) * (1.0f - Clamp01(t / 0.45f)));
        p.fallDegrees = 12.0f * e;
        p.head = -20.0f * e;
        break;
    }
    case 5: // defeat: falls over backwards and stays down
        p.fallDegrees = 85.0f * Smooth(t / 0.7f);
        p.rightArm = p.leftArm = 40.0f * Smooth(t / 0.7f);
        break;
    case 6: { // victory: hops with arms up
        p.translate = up * (0.2f * scale * std::fabs(std::sin(kPi * 1.4f * t)));
        p.rightArm = p.leftArm = 155.0f * Clamp01(t / 0.25f);
        break;
    }
    default: // rest: breathing
        p.translate = up * (0.012f * scale * std::sin(2.0f * kPi * 0.6f * now));
        p.rightArm = 4.0f * std::sin(2.0f * kPi * 0.6f * now);
        p.leftArm = -p.rightArm;
        break;
    }
    return p;
}

// The sign that makes a rotation about +x carry a hanging limb (-y) forward (+z).
float ForwardSwingSign()
{
    static const float sign = (Quaternion::AngleAxis(30.0f, {1, 0, 0}) * Vector3{0, -1, 0}).z > 0 ? 1.0f : -1.0f;
    return sign;
}

Vector3 ApplyWhole(Vector3 p, const Pose& pose, Vector3 pivot, Vector3 up, Vector3 right)
{
    Vector3 d = p - pivot;
    if (pose.fallDegrees != 0.0f) d = Quaternion::AngleAxis(pose.fallDegrees * ForwardSwingSign(), right) * d;
    if (pose.spinDegrees != 0.0f) d = Quaternion::AngleAxis(pose.spinDegrees, up) * d;
    return pivot + d + pose.translate;
}

} // namespace

void WorldRenderer::Emit(std::vector<Tri>& out, const Vector3 (&w)[3], const Surface& s) const
{
    Vector3 n = Normalized(Cross(w[1] - w[0], w[2] - w[0]));
    const Vector3 centroid = (w[0] + w[1] + w[2]) * (1.0f / 3.0f);
    const Vector3 toEye = view_.position - centroid;
    if (s.twoSided) {
        if (Dot(n, toEye) < 0) n = n * -1.0f;
    } else {
        if (Dot(n, centroid - s.inside) < 0) n = n * -1.0f; // outward, whatever the winding
        if (Dot(n, toEye) <= 0) return;                      // faces away from the eye
    }
    Color c = s.color;
    if (!s.emissive) {
        const float lit = std::max(0.0f, -Dot(n, view_.lightDirection));
        const float shade = view_.ambient + (1.0f - view_.ambient) * lit;
        c = {c.r * view_.lightColor.r * shade, c.g * view_.lightColor.g * shade, c.b * view_.lightColor.b * shade, c.a};
    }
    const SDL_Color color{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};

    // Into view space, cut at the near plane (a triangle becomes at most a quad), projected.
    Vector3 v[3];
    for (int i = 0; i < 3; ++i) v[i] = view_.inverseRotation * (w[i] - view_.position);
    Vector3 poly[4];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        const Vector3 a = v[i], b = v[(i + 1) % 3];
        const bool aIn = a.z >= view_.nearPlane, bIn = b.z >= view_.nearPlane;
        if (aIn) poly[count++] = a;
        if (aIn != bIn) {
            const float k = (view_.nearPlane - a.z) / (b.z - a.z);
            poly[count++] = a + (b - a) * k;
        }
    }
    if (count < 3) return;
    SDL_Vertex projected[4];
    float depth = 0;
    for (int i = 0; i < count; ++i) {
        const float x = view_.centreX + poly[i].x / poly[i].z * view_.focal;
        const float y = view_.centreY - poly[i].y / poly[i].z * view_.focal;
        projected[i] = SDL_Vertex{SDL_FPoint{x, y}, color, SDL_FPoint{0, 0}};
        depth += poly[i].z;
    }
    depth /= static_cast<float>(count);
    out.push_back({{projected[0], projected[1], projected[2]}, depth});
    if (count == 4) out.push_back({{projected[0], projected[2], projected[3]}, depth});
}

void WorldRenderer::CollectParts(const engine::GameObject& object, const WorldMatrix& parentWorld, PlacedPart model)
{
    if (!object.activeSelf() || object.destroyRequested()) return;
    const WorldMatrix world = parentWorld.Then(WorldMatrix::Local(object.transform()));
    // The nearest object at or above a part that carries a running animator is its model's root.
    if (const auto* animator = object.GetComponent<engine::Animator>(); animator && animator->isActiveAndEnabled()) {
        model.root = animator;
        model.rootWorld = world;
    }
    if (!model.figure && HoldsAHead(object)) model.figure = &object;
    for (const ModelPart* p : object.GetComponents<ModelPart>())
        if (p->isActiveAndEnabled()) parts_.push_back({p, world, model.root, model.rootWorld, model.figure});
    for (const auto& child : object.children()) CollectParts(*child, world, model);
}

void WorldRenderer::EmitPart(std::vector<Tri>& out, const PlacedPart& placed)
{
    const ModelPart& part = *placed.part;
    const engine::Engine* engine = part.gameObject().engine();

    Pose pose;
    bool posed = false;
    Vector3 pivot, up, right;
    if (const engine::Animator* root = engine ? placed.root : nullptr) {
        pivot = placed.rootWorld.origin;
        const float scale = Length(placed.rootWorld.y);
        up = Normalized(placed.rootWorld.y);
        right = Normalized(placed.rootWorld.x);
        const Vector3 forward = Normalized(placed.rootWorld.z);
        pose = PoseOf(*root, *engine, scale, forward, up, right);
        posed = true;
    }
    float swing = 0;
    switch (part.role) {
    case ModelPartRole::RightArm: swing = pose.rightArm; break;
    case ModelPartRole::LeftArm: swing = pose.leftArm; break;
    case ModelPartRole::RightLeg: swing = pose.legs; break;
    case ModelPartRole::LeftLeg: swing = -pose.legs; break;
    case ModelPartRole::Head: swing = pose.head; break;
    case ModelPartRole::Body: break;
    }
    const Quaternion limb = Quaternion::AngleAxis(swing * ForwardSwingSign(), {1, 0, 0});
    const Vector3 joint = part.offset + Vector3{0, part.size.y * 0.5f, 0}; // shoulder, hip or neck

    auto place = [&](Vector3 unit) {
        Vector3 local = part.offset + Vector3::Scale(unit, part.size);
        if (swing != 0.0f) local = joint + limb * (local - joint);
        Vector3 world = placed.world.Apply(local);
        return posed ? ApplyWhole(world, pose, pivot, up, right) : world;
    };
    Surface s;
    s.color = part.color;
    s.emissive = part.emissive;
    s.twoSided = engine::render::IsFlat(part.primitive);
    s.inside = place({0, 0, 0});
    const std::size_t first = out.size();
    for (const Triangle& tri : PrimitiveMesh(part.primitive)) {
        const Vector3 w[3] = {place(tri[0]), place(tri[1]), place(tri[2])};
        Emit(out, w, s);
    }
    // What the model's figure covers on the screen; its glowing effects come and go.
    if (!placed.figure || part.emissive || s.twoSided || out.size() == first) return;
    float x0 = out[first].v[0].position.x, y0 = out[first].v[0].position.y, x1 = x0, y1 = y0;
    for (std::size_t i = first; i < out.size(); ++i)
        for (const SDL_Vertex& v : out[i].v) {
            x0 = std::min(x0, v.position.x);
            y0 = std::min(y0, v.position.y);
            x1 = std::max(x1, v.position.x);
            y1 = std::max(y1, v.position.y);
        }
    const engine::GameObject& figure = *placed.figure;
    auto model = std::find_if(modelsOnScreen_.begin(), modelsOnScreen_.end(),
        [&](const ModelOnScreen& m) { return m.figure == &figure; });
    if (model == modelsOnScreen_.end()) {
        const engine::GameObject& holder = figure.parent() ? *figure.parent() : figure;
        modelsOnScreen_.push_back({PathOf(holder), {x0, y0, x1 - x0, y1 - y0}, &figure});
        return;
    }
    const float mx1 = std::max(model->rect.x + model->rect.w, x1), my1 = std::max(model->rect.y + model->rect.h, y1);
    model->rect.x = std::min(model->rect.x, x0);
    model->rect.y = std::min(model->rect.y, y0);
    model->rect.w = mx1 - model->rect.x;
    model->rect.h = my1 - model->rect.y;
}

void WorldRenderer::DrawRoom(std::vector<Tri>& out, const engine::render::SimulatedCameraView* room)
{
    if (!room) return;
    if (room->kind == engine::render::SimulatedPlace::Outdoors) {
        DrawOutdoors(out, *room);
        return;
    }

    auto box = [&](Vector3 centre, Vector3 size, Color color) {
        for (const Triangle& tri : PrimitiveMesh(engine::render::ModelPrimitive::Box)) {
            const Vector3 w[3] = {centre + Vector3::Scale(tri[0], size), centre + Vector3::Scale(tri[1], size),
                                  centre + Vector3::Scale(tri[2], size)};
            Emit(out, w, Surface{color, false, false, centre});
        }
    };
    auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color, bool glow = false) {
        const Vector3 t1[3] = {a, b, c};
        const Vector3 t2[3] = {a, c, d};
        Emit(out, t1, Surface{color, glow, true, {}});
        Emit(out, t2, Surface{color, glow, true, {}});
    };
    const float floorY = room->floorHeight;
    const float topY = room->tableTopHeight;
    const float z = room->tableDistance;
    const float back = z + 3.5f;
    const float wallTop = floorY + 3.2f;
    const float front = z - kRoomFrontReach; // behind the camera: the floor reaches the screen's bottom
    // Floor boards in two tones, walls, a window of daylight, a rug, then the table.
    for (int i = -6; i < 6; ++i) {
        const float x0 = static_cast<float>(i) * 0.5f, x1 = x0 + 0.5f;
        const Color wood = (i & 1) ? Color{0.47f, 0.33f, 0.22f, 1} : Color{0.43f, 0.30f, 0.2f, 1};
        quad({x0, floorY, front}, {x1, floorY, front}, {x1, floorY, back}, {x0, floorY, back}, wood);
    }
    quad({-3, floorY, back}, {3, floorY, back}, {3, wallTop, back}, {-3, wallTop, back}, {0.78f, 0.74f, 0.66f, 1});
    quad({-3, floorY, front}, {-3, floorY, back}, {-3, wallTop, back}, {-3, wallTop, front}, {0.72f, 0.69f, 0.62f, 1});
    quad({3, floorY, front}, {3, floorY, back}, {3, wallTop, back}, {3, wallTop, front}, {0.72f, 0.69f, 0.62f, 1});
    quad({-3, wallTop, front}, {3, wallTop, front}, {3, wallTop, back}, {-3, wallTop, back}, {0.86f, 0.84f, 0.8f, 1});
    // A picture beside the window, so the wall above the table is not one flat colour.
    quad({0.8f, floorY + 1.5f, back - 0.01f}, {1.9f, floorY + 1.5f, back - 0.01f}, {1.9f, floorY + 2.3f, back - 0.01f},
         {0.8f, floorY + 2.3f, back - 0.01f}, {0.32f, 0.22f, 0.14f, 1});
    quad({0.88f, floorY + 1.58f, back - 0.015f}, {1.82f, floorY + 1.58f, back - 0.015f}, {1.82f, floorY + 2.22f, back - 0.015f},
         {0.88f, floorY + 2.22f, back - 0.015f}, {0.36f, 0.56f, 0.42f, 1});
    quad({-1.2f, floorY + 1.2f, back - 0.01f}, {0.3f, floorY + 1.2f, back - 0.01f}, {0.3f, floorY + 2.5f, back - 0.01f},
         {-1.2f, floorY + 2.5f, back - 0.01f}, {0.72f, 0.86f, 0.98f, 1}, true);
    quad({-3, floorY, back - 0.02f}, {3, floorY, back - 0.02f}, {3, floorY + 0.12f, back - 0.02f},
         {-3, floorY + 0.12f, back - 0.02f}, {0.35f, 0.27f, 0.2f, 1});
    quad({-1.4f, floorY + 0.005f, z - 1.0f}, {1.4f, floorY + 0.005f, z - 1.0f}, {1.4f, floorY + 0.005f, z + 1.1f},
         {-1.4f, floorY + 0.005f, z + 1.1f}, {0.55f, 0.18f, 0.2f, 1});
    // The room's flat surfaces lie one over the other: drawn in that order, not by depth.
    Flush(out, false);
    // Furniture along the back wall, where the phone's view over the table ends.
    for (const RoomFurniture& piece : kRoomFurniture)
        box({piece.centre.x, floorY + piece.centre.y, back + piece.centre.z}, piece.size, piece.color);
    const float w = room->tableWidth, d = room->tableDepth;
    const Color tableColor{0.58f, 0.4f, 0.26f, 1};
    box({0, topY - 0.03f, z}, {w, 0.06f, d}, tableColor);
    const float legH = topY - 0.06f - floorY;
    if (legH > 0)
        for (int sx = -1; sx <= 1; sx += 2)
            for (int sz = -1; sz <= 1; sz += 2)
                box({sx * (w * 0.5f - 0.06f), floorY + legH * 0.5f, z + sz * (d * 0.5f - 0.06f)}, {0.07f, legH, 0.07f},
                    {0.45f, 0.3f, 0.19f, 1});
}

void WorldRenderer::DrawSky()
{
    // The horizon is where a level look along the camera's heading meets the screen.
    const Vector3 heading = view_.inverseRotation.Inverse() * Vector3{0, 0, 1};
    const Vector3 level = Normalized({heading.x, 0.0f, heading.z});
    const Vector3 far = view_.inverseRotation * (level * kOutdoors.skyDistance);
    float horizon = far.z > 1e-3f ? view_.centreY - far.y / far.z * view_.focal : view_.height;
    // Painted with a margin round the screen, the blue runs down from the screen's top edge as
    // it does on the screen alone, and the margin above it holds the zenith's blue.
    const float top = paintMargin_;
    horizon = std::clamp(horizon, top, view_.height);
    auto colour = [](Color c) { return SDL_Color{Byte(c.r), Byte(c.g), Byte(c.b), 255}; };
    auto vertex = [](float x, float y, SDL_Color c) { return SDL_Vertex{SDL_FPoint{x, y}, c, SDL_FPoint{0, 0}}; };
    const SDL_Color zenith = colour(kOutdoors.zenith), haze = colour(kOutdoors.haze);
    const float w = view_.width, h = view_.height;
    const SDL_Vertex sky[] = {vertex(0, 0, zenith), vertex(w, 0, zenith), vertex(w, top, zenith),
                              vertex(0, 0, zenith), vertex(w, top, zenith), vertex(0, top, zenith),
                              vertex(0, top, zenith), vertex(w, top, zenith), vertex(w, horizon, haze),
                              vertex(0, top, zenith), vertex(w, horizon, haze), vertex(0, horizon, haze),
                              vertex(0, horizon, haze), vertex(w, horizon, haze), vertex(w, h, haze),
                              vertex(0, horizon, haze), vertex(w, h, haze), vertex(0, h, haze)};
    SDL_RenderGeometry(&renderer_, nullptr, sky, static_cast<int>(std::size(sky)), nullptr, 0);
}

void WorldRenderer::DrawOutdoors(std::vector<Tri>& out, const engine::render::SimulatedCameraView& place)
{
    DrawSky();
    const float groundY = place.floorHeight;
    const Vector3 arena{0.0f, groundY, place.tableDistance};
    auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color) {
        const Vector3 t1[3] = {a, b, c};
        const Vector3 t2[3] = {a, c, d};
        Emit(out, t1, Surface{color, false, true, {}});
        Emit(out, t2, Surface{color, false, true, {}});
    };
    // A shape standing on the ground: what would lie below it is pressed flat onto it, so a
    // half-sunk hill does not cover the nearer ground.
    auto shape = [&](engine::render::ModelPrimitive primitive, Vector3 centre, Vector3 size, Color color, bool glow) {
        auto onGround = [&](Vector3 p) { return Vector3{p.x, std::max(p.y, groundY), p.z}; };
        for (const Triangle& tri : PrimitiveMesh(primitive)) {
            const Vector3 w[3] = {onGround(centre + Vector3::Scale(tri[0], size)), onGround(centre + Vector3::Scale(tri[1], size)),
                                  onGround(centre + Vector3::Scale(tri[2], size))};
            Emit(out, w, Surface{color, glow, false, centre});
        }
    };

    // The ground: a far field in the meadow's colour, then tiles of grass in slightly varied
    // tones around the arena, all in one plane and drawn in that order.
    const float reach = kOutdoors.groundReach;
    quad({-reach, groundY, -reach}, {reach, groundY, -reach}, {reach, groundY, reach}, {-reach, groundY, reach},
         kOutdoors.field);
    const float tile = kOutdoors.tileSize;
    const int tiles = kOutdoors.tilesAcross / 2;
    for (int i = -tiles; i < tiles; ++i)
        for (int j = -tiles; j < tiles; ++j) {
            const float x0 = arena.x + tile * static_cast<float>(i), z0 = arena.z + tile * static_cast<float>(j);
            // A fixed scatter of tones, the same every frame.
            const unsigned hash = (static_cast<unsigned>(i + 97) * 73856093u) ^ (static_cast<unsigned>(j + 89) * 19349663u);
            const float tone = 0.95f + 0.1f * static_cast<float>(hash % 101u) / 100.0f;
            const Color grass{kOutdoors.grass.r * tone, kOutdoors.grass.g * tone, kOutdoors.grass.b * tone, 1};
            quad({x0, groundY, z0}, {x0 + tile, groundY, z0}, {x0 + tile, groundY, z0 + tile}, {x0, groundY, z0 + tile}, grass);
        }
    Flush(out, false);

    // Hills and mountains in the distance, paler the farther they are; clouds; a ring of trees
    // well clear of the arena.
    for (const OutdoorProp& hill : kOutdoors.hills)
        shape(hill.cone ? engine::render::ModelPrimitive::Cone : engine::render::ModelPrimitive::Sphere,
              arena + Vector3{hill.position.x, hill.position.y, hill.position.z}, hill.size, hill.color, false);
    for (const OutdoorProp& cloud : kOutdoors.clouds)
        shape(engine::render::ModelPrimitive::Sphere, arena + cloud.position, cloud.size, cloud.color, true);
    for (const Vector3& spot : kOutdoors.trees) {
        const Vector3 base = arena + spot;
        const float height = kOutdoors.treeHeight * (0.8f + 0.04f * std::fabs(spot.x));
        shape(engine::render::ModelPrimitive::Cylinder, base + Vector3{0, height * 0.2f, 0},
              {height * 0.08f, height * 0.4f, height * 0.08f}, kOutdoors.trunk, false);
        shape(engine::render::ModelPrimitive::Cone, base + Vector3{0, height * 0.62f, 0},
              {height * 0.45f, height * 0.76f, height * 0.45f}, kOutdoors.leaves, false);
    }
}

void WorldRenderer::EmitPlaneFinder(std::vector<Tri>& out, const engine::Engine& engine, bool& scanning) const
{
    scanning = false;
    ForEachShownInWorld(engine, [&](const engine::GameObject& o) {
        const auto* finder = o.GetComponent<engine::render::PlaneFinderVisual>();
        if (!finder || !finder->isActiveAndEnabled()) return;
        if (!finder->planeFound) {
            scanning = true;
            return;
        }
        // The found plane: a translucent sheet with a grid, as the phone's plane finder draws it.
        const Vector3 c = o.transform().position() + Vector3{0, 0.004f, 0};
        const float hx = finder->planeSize.x * 0.5f, hz = finder->planeSize.y * 0.5f;
        const Color sheet = finder->color;
        const Color line{sheet.r, sheet.g, sheet.b, std::min(1.0f, sheet.a + 0.35f)};
        auto quad = [&](float x0, float z0, float x1, float z1, Color color, float lift) {
            const Vector3 a = c + Vector3{x0, lift, z0}, b = c + Vector3{x1, lift, z0};
            const Vector3 cc = c + Vector3{x1, lift, z1}, d = c + Vector3{x0, lift, z1};
            const Vector3 t1[3] = {a, b, cc};
            const Vector3 t2[3] = {a, cc, d};
            Emit(out, t1, Surface{color, true, true, {}});
            Emit(out, t2, Surface{color, true, true, {}});
        };
        quad(-hx, -hz, hx, hz, sheet, 0);
        const float lw = std::max(hx, hz) * 0.015f;
        for (int i = 0; i <= 4; ++i) {
            const float x = -hx + 2 * hx * static_cast<float>(i) / 4, zz = -hz + 2 * hz * static_cast<float>(i) / 4;
            quad(x - lw, -hz, x + lw, hz, line, 0.001f);
            quad(-hx, zz - lw, hx, zz + lw, line, 0.001f);
        }
        // Where the arena will stand: its outline, breathing, over the plane's centre.
        if (finder->footprint.x > 0.0f && finder->footprint.y > 0.0f) {
            const float now = static_cast<float>(o.engine() ? o.engine()->time() : 0.0);
            const float breath = 0.5f + 0.5f * std::sin(2.0f * kPi * kPreviewPulse * now);
            const Color ring{1.0f, 1.0f, 1.0f, 0.55f + 0.4f * breath};
            const float rx = finder->footprint.x * 0.5f, rz = finder->footprint.y * 0.5f;
            const float width = std::max(rx, rz) * kPreviewRingWidth;
            const Quaternion turn = o.transform().rotation();
            constexpr int kSegments = 48;
            for (int i = 0; i < kSegments; ++i) {
                const float a0 = 2 * kPi * static_cast<float>(i) / kSegments, a1 = 2 * kPi * static_cast<float>(i + 1) / kSegments;
                auto at = [&](float a, float inset) {
                    return c + turn * Vector3{(rx - inset) * std::cos(a), 0.002f, (rz - inset) * std::sin(a)};
                };
                const Vector3 t1[3] = {at(a0, 0), at(a1, 0), at(a1, width)};
                const Vector3 t2[3] = {at(a0, 0), at(a1, width), at(a0, width)};
                Emit(out, t1, Surface{ring, true, true, {}});
                Emit(out, t2, Surface{ring, true, true, {}});
            }
        }
    });
}

void WorldRenderer::DrawScanning(const engine::Engine& engine)
{
    // A ring of dots chasing each other in the middle of the screen: the camera is searching.
    const float cx = view_.width * 0.5f, cy = view_.height * 0.55f;
    const float r = std::min(view_.width, view_.height) * 0.14f;
    const float now = static_cast<float>(engine.time());
    std::vector<Tri> dots;
    constexpr int kDots = 12;
    for (int i = 0; i < kDots; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / kDots;
        const float phase = std::fmod(now * 1.5f + static_cast<float>(i) / kDots, 1.0f);
        const float size = r * (0.05f + 0.05f * phase);
        const float x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
        const SDL_Color col{255, 255, 255, static_cast<Uint8>(90 + 165 * phase)};
        auto vert = [&](float dx, float dy) { return SDL_Vertex{SDL_FPoint{x + dx, y + dy}, col, SDL_FPoint{0, 0}}; };
        dots.push_back({{vert(-size, -size), vert(size, -size), vert(size, size)}, 0});
        dots.push_back({{vert(-size, -size), vert(size, size), vert(-size, size)}, 0});
    }
    Flush(dots);
}

WorldRenderer::~WorldRenderer()
{
    if (backdrop_) SDL_DestroyTexture(backdrop_);
}

std::array<float, WorldRenderer::kBackdropKeySize> WorldRenderer::BackdropKey(Color background,
                                                                            const engine::render::SimulatedCameraView& room) const
{
    const ViewSetup& v = view_;
    return {v.position.x, v.position.y, v.position.z, v.focal, v.nearPlane, v.width, v.height, v.centreX, v.centreY,
            v.lightDirection.x, v.lightDirection.y, v.lightDirection.z, v.lightColor.r, v.lightColor.g, v.lightColor.b,
            v.ambient, background.r, background.g, background.b, static_cast<float>(room.kind), room.tableTopHeight,
            room.floorHeight, room.tableWidth, room.tableDepth, room.tableDistance};
}

void WorldRenderer::PaintBackdrop(Color background, const engine::render::SimulatedCameraView* room)
{
    SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(&renderer_, Byte(background.r), Byte(background.g), Byte(background.b), 255);
    SDL_RenderClear(&renderer_);
    SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_BLEND);

    // The room's large surfaces reach back under the camera: cut at a near plane of a few
    // centimetres, their corners project thousands of pixels off-screen and the rasterizer
    // drops slivers of them. Nothing of the room needs to come closer than this.
    const float modelNear = view_.nearPlane;
    view_.nearPlane = std::max(modelNear, kRoomNearPlane);
    DrawRoom(room_, room);
    view_.nearPlane = modelNear;
    Flush(room_);
}

bool WorldRenderer::PaintKeptBackdrop(Color background, const engine::render::SimulatedCameraView& room, int margin)
{
    SDL_Texture* const screen = SDL_GetRenderTarget(&renderer_);
    if (SDL_SetRenderTarget(&renderer_, backdrop_) != 0) return false;
    // The same camera over a screen grown by the margin on every side.
    const ViewSetup onScreen = view_;
    const float grown = 2.0f * static_cast<float>(margin);
    view_.width += grown;
    view_.height += grown;
    view_.centreX += static_cast<float>(margin);
    view_.centreY += static_cast<float>(margin);
    const std::size_t before = lastCount_;
    paintMargin_ = static_cast<float>(margin);
    PaintBackdrop(background, &room);
    paintMargin_ = 0;
    backdropTriangles_ = lastCount_ - before;
    lastCount_ = before;
    view_ = onScreen;
    SDL_SetRenderTarget(&renderer_, screen);
    ++backdropPaints_;
    return true;
}

void WorldRenderer::DrawBackdrop(Color background, const engine::render::SimulatedCameraView* room)
{
    if (!room) {
        PaintBackdrop(background, nullptr);
        return;
    }
    // The simulated place only changes with the camera, the light or the place itself: it is
    // painted once into a picture of its own and that picture is laid down every frame after.
    // A camera that only turns a little (the hand-held sway, a shake) sees the same picture
    // shifted, tile by tile (see TurnedBackdrop), so it is painted again only when the camera
    // moves, turns far, or something else it shows changes.
    const int w = static_cast<int>(view_.width), h = static_cast<int>(view_.height);
    if (backdropWidth_ != w || backdropHeight_ != h) {
        if (backdrop_) SDL_DestroyTexture(backdrop_);
        backdropMargin_ = TurnedBackdrop::MarginFor(w, h);
        // In the screen's own format, so laying it down is a plain copy. Without a window the
        // screen is an off-screen picture, which the host makes in its own format.
        SDL_Window* window = SDL_RenderGetWindow(&renderer_);
        const Uint32 format = window ? SDL_GetWindowPixelFormat(window) : RenderTarget::kOffscreenFormat;
        backdrop_ = SDL_RenderTargetSupported(&renderer_)
            ? SDL_CreateTexture(&renderer_, format == SDL_PIXELFORMAT_UNKNOWN ? RenderTarget::kOffscreenFormat : format,
                                SDL_TEXTUREACCESS_TARGET, w + 2 * backdropMargin_, h + 2 * backdropMargin_)
            : nullptr;
        backdropWidth_ = w;
        backdropHeight_ = h;
        backdropPainted_ = false;
    }
    const auto key = BackdropKey(background, *room);
    const bool laidDown = backdrop_ && backdropPainted_ && key == backdropKey_
        && TurnedBackdrop::Plan(backdropLook_, Look(), w, h, backdropMargin_, backdropCopies_);
    if (backdrop_ && !laidDown) {
        backdropPainted_ = PaintKeptBackdrop(background, *room, backdropMargin_);
        backdropKey_ = key;
        backdropLook_ = Look();
        backdropCopies_.assign(1, TileCopy{{backdropMargin_, backdropMargin_, w, h}, {0, 0, w, h}});
    }
    if (!backdrop_ || !backdropPainted_) {
        // No picture of its own to keep (the renderer can not draw into one): painted each frame.
        PaintBackdrop(background, room);
        return;
    }
    SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
    for (const TileCopy& copy : backdropCopies_) SDL_RenderCopy(&renderer_, backdrop_, &copy.from, &copy.to);
    SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_BLEND);
    lastCount_ += backdropTriangles_;
}

void WorldRenderer::Flush(std::vector<Tri>& tris, bool sorted)
{
    if (sorted) std::stable_sort(tris.begin(), tris.end(), [](const Tri& a, const Tri& b) { return a.depth > b.depth; });
    // Drawn in order, in runs of opaque and of translucent triangles: an opaque run is copied
    // (see FillBlendMode). A triangle has one colour. On a software renderer a triangle that
    // covers a small share of a wide box is filled by its rows instead, less what later ones
    // cover (see RowBatch).
    SDL_Rect clip{0, 0, 0, 0};
    if (software_) SDL_RenderGetViewport(&renderer_, &clip);
    rows_.Reset(clip.w, clip.h);
    byRows_.assign(tris.size(), -1);
    for (std::size_t i = 0; software_ && i < tris.size(); ++i)
        if (FillsByRows(tris[i], clip)) {
            const SDL_FPoint corners[3] = {tris[i].v[0].position, tris[i].v[1].position, tris[i].v[2].position};
            byRows_[i] = rows_.Add(corners, tris[i].v[0].color);
        }
    if (rows_.size() > 0) rows_.CutHidden();

    SDL_BlendMode runMode = SDL_BLENDMODE_NONE;
    auto drawRun = [&] {
        if (vertices_.empty()) return;
        SDL_SetRenderDrawBlendMode(&renderer_, runMode);
        SDL_RenderGeometry(&renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
        vertices_.clear();
    };
    vertices_.clear();
    for (std::size_t i = 0; i < tris.size();) {
        if (byRows_[i] >= 0) {
            drawRun();
            std::size_t end = i + 1;
            while (end < tris.size() && byRows_[end] >= 0) ++end;
            rows_.Fill(renderer_, byRows_[i], byRows_[end - 1] + 1);
            i = end;
            continue;
        }
        const SDL_BlendMode mode = FillBlendMode(tris[i].v[0].color.a);
        if (mode != runMode) drawRun();
        runMode = mode;
        vertices_.insert(vertices_.end(), std::begin(tris[i].v), std::end(tris[i].v));
        ++i;
    }
    drawRun();
    SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_BLEND);
    lastCount_ += tris.size();
    tris.clear();
}

bool WorldRenderer::FillsByRows(const Tri& t, const SDL_Rect& clip)
{
    // SDL tests each pixel of the box, about as fast as a row of ours is set up; a translucent
    // triangle it first fills into a picture of the box's size, then blends the whole box.
    const SDL_FPoint corners[3] = {t.v[0].position, t.v[1].position, t.v[2].position};
    const SDL_Rect box = TriangleBox(corners, clip.w, clip.h);
    return FillBlendMode(t.v[0].color.a) == SDL_BLENDMODE_NONE ? box.w >= kRowsFromWidth : box.w * box.h >= kRowsFromBlendedArea;
}

bool WorldRenderer::Draw(const engine::Engine& engine, int width, int height)
{
    lastCount_ = 0;
    modelsOnScreen_.clear();
    // Every part's world placement, once per frame: a vertex then costs one matrix product.
    parts_.clear();
    for (const engine::GameObject* root : engine.RootObjects()) CollectParts(*root, WorldMatrix{}, PlacedPart{});
    const engine::render::Camera* camera = engine::render::Camera::FindActive(engine);
    if (!camera && parts_.empty()) return false;

    view_.width = static_cast<float>(width);
    view_.height = static_cast<float>(height);
    float fov = 60.0f;
    if (camera) {
        view_.position = camera->transform().position();
        view_.inverseRotation = camera->transform().rotation().Inverse();
        fov = camera->fieldOfView;
        view_.nearPlane = std::max(0.001f, camera->nearClipPlane);
    } else {
        // Models but no camera: a default eye in front of the origin, looking slightly down.
        view_.position = {0, 1.4f, -4.0f};
        view_.inverseRotation = Quaternion::Euler(12.0f, 0, 0).Inverse();
        view_.nearPlane = 0.05f;
    }
    // Fitted to the camera's frame when it has one, so the world grows and moves with the UI.
    float spanned = view_.height;
    view_.centreX = view_.width * 0.5f;
    view_.centreY = view_.height * 0.5f;
    if (camera && camera->frame && camera->frame->gameObject().activeInHierarchy()) {
        if (const std::optional<ScreenRect> r = ScreenRectOf(*camera->frame, view_.width, view_.height)) {
            spanned = r->h;
            view_.centreX = r->x + r->w * 0.5f;
            view_.centreY = r->y + r->h * 0.5f;
        }
    }
    view_.focal = spanned * 0.5f / std::tan(std::clamp(fov, 5.0f, 170.0f) * kPi / 360.0f);
    if (const auto* light = engine::render::DirectionalLight::FindActive(engine)) {
        view_.lightDirection = Normalized(light->direction);
        view_.lightColor = {light->color.r * light->intensity, light->color.g * light->intensity,
                            light->color.b * light->intensity, 1};
        view_.ambient = Clamp01(light->ambient);
    } else {
        const engine::render::DirectionalLight defaults;
        view_.lightDirection = Normalized(defaults.direction);
        view_.lightColor = defaults.color;
        view_.ambient = defaults.ambient;
    }

    const Color bg = camera ? camera->backgroundColor : engine::render::Camera{}.backgroundColor;
    const engine::render::SimulatedCameraView* room = nullptr;
    ForEachShownInWorld(engine, [&](const engine::GameObject& o) {
        if (room) return;
        if (auto* v = o.GetComponent<engine::render::SimulatedCameraView>(); v && v->isActiveAndEnabled()) room = v;
    });
    DrawBackdrop(bg, room);
    bool scanning = false;
    EmitPlaneFinder(plane_, engine, scanning);
    Flush(plane_, false); // emitted layer by layer, all in the plane
    // Flat parts (floors, mats, shadows, markers) lie under the solid ones: sorted with them, one
    // large floor triangle would often cover a model standing or lying on it. Seen from above,
    // a higher flat part always lies over a lower one, so they are drawn lowest first.
    flats_.clear();
    for (const PlacedPart& p : parts_)
        if (engine::render::IsFlat(p.part->primitive)) flats_.push_back({&p, p.world.Apply(p.part->offset).y});
    std::stable_sort(flats_.begin(), flats_.end(), [](const Flat& a, const Flat& b) { return a.height < b.height; });
    for (const Flat& flat : flats_) EmitPart(models_, *flat.part);
    Flush(models_, false);
    for (const PlacedPart& p : parts_)
        if (!engine::render::IsFlat(p.part->primitive)) EmitPart(models_, p);
    Flush(models_);
    if (scanning) DrawScanning(engine);
    return true;
}

} // namespace player
