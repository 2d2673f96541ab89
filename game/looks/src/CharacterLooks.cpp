// The figures and effects, built part by part from each look's build and proportions.
#include "looks/CharacterLooks.h"

#include <cmath>
#include <numbers>
#include <string>

#include <fmt/format.h>

#include "engine/render/ModelPart.h"
#include "engine/scene/Transform.h"

namespace game::looks {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using engine::render::ModelPart;
using engine::render::ModelPartRole;
using engine::render::ModelPrimitive;

constexpr Color WHITE_HOT{1.0f, 0.98f, 0.92f, 1.0f};
constexpr Color DARK{0.06f, 0.06f, 0.08f, 1.0f};

// Changes the alpha alone. Whether a part is drawn unlit is decided by the `emissive` argument of
// Add, so a translucent glow needs both.
Color Glowing(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }

// Flat effects stand turned half way between the fighter's front and its side, so that they
// read both from behind the fighter and from beside the ring.
constexpr float SLANT = 45.0f;

// A point of such an effect's plane, turned by `radians` about the vertical.
Vector3 Slanted(Vector3 p, float radians)
{
    // This turns a point the same way the euler y angle turns an object: a point on +x moves
    // towards -z. Effects that place a child with this and also rotate it by SLANT stay in one
    // plane only while both use the same angle, here in radians and there in degrees.
    return {p.x * std::cos(radians) + p.z * std::sin(radians), p.y, -p.x * std::sin(radians) + p.z * std::cos(radians)};
}

// Proportions of the figure, worked out once per build.
struct Frame {
    // The lengths below are in the figure's own units, with `unit` not yet applied. Add and Child
    // multiply by it when they create something, so a length scaled earlier would be scaled twice.
    // The effects build a Frame too, but use it only to carry `unit`.
    float unit = 1.0f;
    float hip = 0, pelvis = 0, torsoBottom = 0, torsoTop = 0, shoulder = 0;
    float head = 0, headY = 0;
    float torsoW = 0, torsoD = 0;
    float armT = 0, armLen = 0, armX = 0;
    float legT = 0, legX = 0;
};

// Splits the height into legs, torso and head. The head is measured down from the top and the legs
// up from the floor, and the torso gets what is left. For ZEPHONAR (height 1.8, bulk 1) the hip is
// at 0.828, the torso runs from 0.857 to 1.494, and the head, 0.27 tall, is centred at 1.665.
Frame FrameOf(const CharacterLook& look, float unit)
{
    float legShare = 0.46f, headShare = 0.15f, armShare = 0.37f, neck = 0.02f, spread = 1.0f;
    // A build without a case here keeps the default shares, but Arm, Leg, Torso and Head would
    // draw nothing for it. A new build therefore needs a case in each of those four as well.
    switch (look.build) {
    // A negative neck lifts the top of the torso above the underside of the head, so the head sits
    // sunk between the shoulders. For GROMMEK the head ends at 1.892 and the torso reaches 1.958.
    case Build::Hulking: legShare = 0.34f, headShare = 0.14f, armShare = 0.44f, neck = -0.03f, spread = 1.1f; break;
    case Build::Slender: legShare = 0.5f, headShare = 0.15f, armShare = 0.36f; break;
    case Build::Rocky: legShare = 0.38f, headShare = 0.14f, armShare = 0.42f, neck = -0.02f, spread = 1.1f; break;
    case Build::Colossus: legShare = 0.36f, headShare = 0.13f, armShare = 0.42f, neck = -0.03f, spread = 1.3f; break;
    case Build::Armoured:
    case Build::Winged: break;
    }
    const float h = look.height, b = look.bulk;
    Frame f;
    f.unit = unit;
    f.hip = legShare * h;
    f.pelvis = 0.08f * h;
    f.head = headShare * h;
    f.headY = h - 0.5f * f.head;
    // The torso starts a little above the hip. BuildFigure centres the pelvis box on this same
    // height, so the box covers the seam, with its upper half inside the torso and its lower half
    // over the tops of the legs.
    f.torsoBottom = f.hip + 0.2f * f.pelvis;
    f.torsoTop = h - f.head - neck * h;
    f.shoulder = f.torsoTop - 0.03f * h;
    f.torsoW = 0.25f * h * b;
    f.torsoD = 0.14f * h * b;
    f.armT = 0.06f * h * b;
    f.armLen = armShare * h;
    // At spread 1 the arm's centre lies 0.45 of its thickness outside the torso, so the two still
    // overlap slightly and leave no gap. The spread follows how wide Torso draws the build: the
    // Colossus shoulder mass is 1.3 torso widths across, and its spread is 1.3.
    f.armX = 0.5f * spread * f.torsoW + 0.45f * f.armT; // broad chests push the shoulders out
    f.legT = 0.08f * h * b;
    f.legX = 0.26f * f.torsoW;
    return f;
}

// Adds one part to an object that may already hold others; a head or torso is several parts on a
// single object. The offset is the part's centre, measured from the object's origin. Size and
// offset are both scaled by `unit` here, so callers pass figure units.
ModelPart& Add(GameObject& object, const Frame& f, ModelPrimitive primitive, Vector3 size, Vector3 offset,
    Color color, ModelPartRole role = ModelPartRole::Body, bool emissive = false)
{
    auto& part = object.AddComponent<ModelPart>(primitive, size * f.unit, color);
    part.offset = offset * f.unit;
    part.role = role;
    part.emissive = emissive;
    return part;
}

// The position is local to the parent and scaled by `unit`; the angles are degrees and are not
// scaled. The child's own scale is left alone, so parts added to it must also go through Add to
// get their size.
GameObject& Child(GameObject& parent, const std::string& name, const Frame& f, Vector3 position,
    Vector3 euler = Vector3::Zero())
{
    GameObject& child = GameObject::Create(name, &parent);
    child.transform().SetLocalPosition(position * f.unit);
    child.transform().SetLocalEulerAngles(euler);
    return child;
}

// A limb hangs from its joint: `length` down from the top, `forward` ahead of the joint.
ModelPart& Hang(GameObject& limb, const Frame& f, ModelPrimitive primitive, Vector3 size, Color color,
    ModelPartRole role, float forward = 0.0f, bool emissive = false)
{
    // Lowering the centre by half the part's height puts its top at the joint: a 0.666 long arm
    // gets the offset -0.333 and spans 0 to -0.666. Since each part starts at the joint, one that
    // should show at the hand or foot has to reach all the way down to it.
    return Add(limb, f, primitive, size, {0.0f, -0.5f * size.y, forward}, color, role, emissive);
}

// The first part in each case is the limb itself at full length, and the later ones are armour or
// detail. Those are made wider or deeper than the limb so that they enclose it or stand out from
// it; at equal size the surfaces would coincide and flicker.
void Arm(GameObject& arm, const CharacterLook& look, const Frame& f, ModelPartRole role)
{
    const float t = f.armT, len = f.armLen;
    switch (look.build) {
    case Build::Armoured: // a blue arm under a silver upper plate and a round pauldron
        Hang(arm, f, ModelPrimitive::Cylinder, {t, len, t}, look.primary, role);
        Hang(arm, f, ModelPrimitive::Box, {1.25f * t, 0.45f * len, 1.25f * t}, look.secondary, role);
        Hang(arm, f, ModelPrimitive::Sphere, {1.8f * t, 0.3f * len, 1.7f * t}, look.secondary, role);
        break;
    case Build::Hulking: // bulging arms ending in claws
        Hang(arm, f, ModelPrimitive::Sphere, {1.5f * t, len, 1.5f * t}, look.primary, role);
        // A cone's tip is at its top, so here the tip is hidden at the shoulder and the wide base
        // comes out below. The extra 8 percent of length carries the base past the end of the arm,
        // where it shows as the claw. The Colossus fist works the same way.
        Hang(arm, f, ModelPrimitive::Cone, {1.6f * t, len * 1.08f, 1.6f * t}, look.trim, role);
        break;
    case Build::Slender: // bare arms out of yellow sleeves with violet cuffs
        Hang(arm, f, ModelPrimitive::Cylinder, {0.8f * t, len, 0.8f * t}, look.trim, role);
        Hang(arm, f, ModelPrimitive::Box, {1.2f * t, 0.32f * len, 1.2f * t}, look.primary, role);
        Hang(arm, f, ModelPrimitive::Box, {1.3f * t, 0.1f * len, 1.3f * t}, look.secondary, role);
        break;
    case Build::Rocky: // boulders for arms, a molten seam
        Hang(arm, f, ModelPrimitive::Box, {1.3f * t, len, 1.3f * t}, look.primary, role);
        Hang(arm, f, ModelPrimitive::Box, {1.7f * t, 0.38f * len, 1.6f * t}, look.secondary, role);
        // The seam is 1.35 deep against the arm's 1.3, so it shows as a thin line at front and
        // back. The upper boulder is 1.6 deep and covers it down to 0.38 of the length, which
        // leaves the glow visible on the forearm.
        Hang(arm, f, ModelPrimitive::Box, {0.5f * t, 0.95f * len, 1.35f * t}, look.glow, role, 0.0f, true);
        break;
    case Build::Winged: // a white arm under golden plate and pauldron
        Hang(arm, f, ModelPrimitive::Cylinder, {t, len, t}, look.secondary, role);
        Hang(arm, f, ModelPrimitive::Box, {1.25f * t, 0.45f * len, 1.25f * t}, look.primary, role);
        Hang(arm, f, ModelPrimitive::Sphere, {1.8f * t, 0.3f * len, 1.7f * t}, look.primary, role);
        break;
    case Build::Colossus: // dark stone with lava veins and great fists
        Hang(arm, f, ModelPrimitive::Sphere, {1.5f * t, len, 1.5f * t}, look.primary, role);
        Hang(arm, f, ModelPrimitive::Box, {0.45f * t, 0.9f * len, 1.55f * t}, look.glow, role, 0.0f, true);
        Hang(arm, f, ModelPrimitive::Cone, {1.9f * t, len * 1.06f, 1.9f * t}, look.secondary, role);
        break;
    }
}

void Leg(GameObject& leg, const CharacterLook& look, const Frame& f, ModelPartRole role)
{
    // The leg hangs from the hip and is exactly as long as the hip is high, so its sole rests at y
    // = 0. A part longer than `len` would sink into the floor.
    const float t = f.legT, len = f.hip;
    switch (look.build) {
    case Build::Armoured: // silver greaves under blue thighs
        Hang(leg, f, ModelPrimitive::Box, {t, len, 1.15f * t}, look.secondary, role);
        Hang(leg, f, ModelPrimitive::Box, {1.12f * t, 0.5f * len, 1.2f * t}, look.primary, role);
        break;
    case Build::Hulking:
    case Build::Colossus: // pillars with bulging thighs
        Hang(leg, f, ModelPrimitive::Cylinder, {1.2f * t, len, 1.25f * t}, look.trim, role);
        Hang(leg, f, ModelPrimitive::Sphere, {1.55f * t, 0.75f * len, 1.55f * t}, look.primary, role);
        break;
    case Build::Slender: // violet boots to the thigh
        Hang(leg, f, ModelPrimitive::Cylinder, {0.85f * t, len, 0.85f * t}, look.trim, role);
        Hang(leg, f, ModelPrimitive::Cylinder, {0.95f * t, len, 0.95f * t}, look.secondary, role, 0.0f);
        Hang(leg, f, ModelPrimitive::Box, {1.0f * t, 0.22f * len, 1.0f * t}, look.primary, role);
        break;
    case Build::Rocky:
        Hang(leg, f, ModelPrimitive::Box, {1.2f * t, len, 1.2f * t}, look.primary, role);
        Hang(leg, f, ModelPrimitive::Box, {1.5f * t, 0.3f * len, 1.4f * t}, look.secondary, role);
        break;
    case Build::Winged: // golden greaves under white
        Hang(leg, f, ModelPrimitive::Box, {t, len, 1.15f * t}, look.primary, role);
        Hang(leg, f, ModelPrimitive::Box, {1.12f * t, 0.5f * len, 1.2f * t}, look.secondary, role);
        break;
    }
}

// The torso object sits at the middle of its own height, so y offsets run from -0.5h at the waist
// to +0.5h at the neck, and positive z is the chest. Glowing details are centred on or just in
// front of the surface they decorate, so that part of their thickness stands clear of it.
void Torso(GameObject& torso, const CharacterLook& look, const Frame& f)
{
    const float h = f.torsoTop - f.torsoBottom, w = f.torsoW, d = f.torsoD;
    const float front = 0.5f * d;
    switch (look.build) {
    case Build::Armoured: // tapered plate, silver chest and a glowing star core
        Add(torso, f, ModelPrimitive::Box, {w, h, d}, {}, look.primary);
        Add(torso, f, ModelPrimitive::Box, {0.8f * w, 0.45f * h, 1.1f * d}, {0, 0.2f * h, 0}, look.secondary);
        Add(torso, f, ModelPrimitive::Sphere, {0.2f * w, 0.2f * w, 0.1f * d}, {0, 0.22f * h, 0.55f * d}, look.glow,
            ModelPartRole::Body, true);
        Add(torso, f, ModelPrimitive::Box, {0.12f * w, 0.5f * h, 0.06f * d}, {0, -0.2f * h, front}, look.glow,
            ModelPartRole::Body, true);
        break;
    case Build::Hulking: // a barrel chest with a pale belly and a hunched back
        Add(torso, f, ModelPrimitive::Sphere, {1.15f * w, 1.15f * h, 1.2f * d}, {}, look.primary);
        // The belly reaches 0.38 + 0.25 = 0.63 of the depth forward, against 0.6 for the barrel
        // chest, so only a shallow pale bulge shows. Moving it back by more than 0.03 would bury
        // it.
        Add(torso, f, ModelPrimitive::Sphere, {0.7f * w, 0.85f * h, 0.5f * d}, {0, -0.05f * h, 0.38f * d},
            look.secondary);
        Add(torso, f, ModelPrimitive::Sphere, {0.9f * w, 0.5f * h, 0.9f * d}, {0, 0.35f * h, -0.25f * d}, look.trim);
        break;
    case Build::Slender: // a yellow suit with a violet sash and a lightning bolt
        Add(torso, f, ModelPrimitive::Box, {0.85f * w, h, 0.8f * d}, {}, look.primary);
        Add(torso, f, ModelPrimitive::Box, {0.9f * w, 0.16f * h, 0.9f * d}, {0, -0.38f * h, 0}, look.secondary);
        // The bolt is three bars: this one left of the middle, the next one right of it and lower,
        // and a short crossbar joining them. The crossbar's width of 0.22w spans exactly from the
        // outer edge of one upright to the outer edge of the other, from -0.11w to 0.11w.
        Add(torso, f, ModelPrimitive::Box, {0.1f * w, 0.32f * h, 0.05f * d}, {-0.06f * w, 0.18f * h, 0.42f * d},
            look.glow, ModelPartRole::Body, true);
        Add(torso, f, ModelPrimitive::Box, {0.1f * w, 0.32f * h, 0.05f * d}, {0.06f * w, -0.05f * h, 0.42f * d},
            look.glow, ModelPartRole::Body, true);
        Add(torso, f, ModelPrimitive::Box, {0.22f * w, 0.08f * h, 0.05f * d}, {0, 0.06f * h, 0.42f * d}, look.glow,
            ModelPartRole::Body, true);
        break;
    case Build::Rocky: // stacked boulders with molten cracks and spines down the back
        Add(torso, f, ModelPrimitive::Box, {w, h, d}, {}, look.primary);
        Add(torso, f, ModelPrimitive::Box, {1.1f * w, 0.45f * h, 1.1f * d}, {0, 0.25f * h, -0.05f * d},
            look.secondary);
        Add(torso, f, ModelPrimitive::Box, {0.5f * w, 0.06f * h, 0.05f * d}, {0.1f * w, 0.0f, front}, look.glow,
            ModelPartRole::Body, true);
        Add(torso, f, ModelPrimitive::Box, {0.06f * w, 0.4f * h, 0.05f * d}, {-0.12f * w, -0.15f * h, front},
            look.glow, ModelPartRole::Body, true);
        // The spines stand at 0.35, 0.05 and -0.25 of the height. Their z of -0.6d is the back
        // face of the upper boulder, so each is half sunk into the rock there.
        for (int i = 0; i < 3; ++i)
            Add(torso, f, ModelPrimitive::Cone, {0.22f * w, 0.35f * h, 0.3f * d},
                {0, (0.35f - 0.3f * static_cast<float>(i)) * h, -0.6f * d}, look.trim);
        break;
    case Build::Winged: // a golden cuirass over white
        Add(torso, f, ModelPrimitive::Box, {0.9f * w, h, 0.9f * d}, {}, look.secondary);
        Add(torso, f, ModelPrimitive::Box, {w, 0.55f * h, d}, {0, 0.18f * h, 0}, look.primary);
        Add(torso, f, ModelPrimitive::Sphere, {0.22f * w, 0.22f * w, 0.1f * d}, {0, 0.2f * h, 0.52f * d}, look.glow,
            ModelPartRole::Body, true);
        break;
    case Build::Colossus: // a mountain of dark rock, cracked open on lava
        Add(torso, f, ModelPrimitive::Box, {1.1f * w, h, d}, {}, look.primary);
        Add(torso, f, ModelPrimitive::Sphere, {1.3f * w, 0.6f * h, 1.15f * d}, {0, 0.3f * h, 0}, look.secondary);
        Add(torso, f, ModelPrimitive::Box, {0.08f * w, 0.8f * h, 0.05f * d}, {0, -0.05f * h, 0.52f * d}, look.glow,
            ModelPartRole::Body, true);
        Add(torso, f, ModelPrimitive::Box, {0.6f * w, 0.06f * h, 0.05f * d}, {0, 0.1f * h, 0.52f * d}, look.glow,
            ModelPartRole::Body, true);
        Add(torso, f, ModelPrimitive::Box, {0.4f * w, 0.05f * h, 0.05f * d}, {0, -0.25f * h, 0.52f * d}, look.glow,
            ModelPartRole::Body, true);
        break;
    }
}

// The head object is at the centre of the skull and `s` is the full head height, so a skull of
// height `s` tops out exactly at look.height. Fins, hair, crest and halo rise above that. Every
// part takes the Head role, so that the pieces count as one head.
void Head(GameObject& head, const CharacterLook& look, const Frame& f)
{
    const float s = f.head;
    const auto role = ModelPartRole::Head;
    const float face = 0.45f * s;
    switch (look.build) {
    case Build::Armoured: // a silver helmet with a visor slit and a fin
        Add(head, f, ModelPrimitive::Sphere, {0.85f * s, s, 0.95f * s}, {}, look.secondary, role);
        Add(head, f, ModelPrimitive::Box, {0.7f * s, 0.16f * s, 0.1f * s}, {0, 0.05f * s, face}, look.glow, role, true);
        Add(head, f, ModelPrimitive::Box, {0.1f * s, 0.35f * s, 0.8f * s}, {0, 0.5f * s, -0.05f * s}, look.primary, role);
        break;
    case Build::Hulking: // a broad brow, a jutting jaw and yellow eyes
        Add(head, f, ModelPrimitive::Sphere, {1.1f * s, 0.9f * s, s}, {}, look.primary, role);
        Add(head, f, ModelPrimitive::Box, {0.9f * s, 0.35f * s, 0.5f * s}, {0, -0.3f * s, 0.3f * s}, look.trim, role);
        for (float x : {-0.2f, 0.2f})
            Add(head, f, ModelPrimitive::Sphere, {0.18f * s, 0.12f * s, 0.1f * s}, {x * s, 0.08f * s, face}, look.glow,
                role, true);
        break;
    case Build::Slender: // a face under violet spiky hair crackling at the tips
        Add(head, f, ModelPrimitive::Sphere, {0.8f * s, s, 0.85f * s}, {}, look.trim, role);
        Add(head, f, ModelPrimitive::Sphere, {0.9f * s, 0.6f * s, 0.95f * s}, {0, 0.25f * s, -0.06f * s}, look.secondary,
            role);
        for (int i = 0; i < 5; ++i) {
            const float x = (static_cast<float>(i) - 2.0f) * 0.18f * s;
            // The five spikes stand at x from -0.36s to 0.36s, and the outer ones sit lower to
            // follow the skull: 0.6s in the middle, 0.384s at the ends. `x` already contains `s`,
            // which is why the drop is not multiplied by it again.
            Add(head, f, ModelPrimitive::Cone, {0.2f * s, 0.55f * s, 0.25f * s},
                {x, 0.6f * s - std::fabs(x) * 0.6f, -0.1f * s}, look.secondary, role);
        }
        Add(head, f, ModelPrimitive::Box, {0.55f * s, 0.08f * s, 0.06f * s}, {0, 0.05f * s, 0.42f * s}, look.glow, role,
            true);
        break;
    case Build::Rocky: // a craggy block with ember eyes
        Add(head, f, ModelPrimitive::Box, {0.95f * s, 0.85f * s, 0.95f * s}, {}, look.primary, role);
        Add(head, f, ModelPrimitive::Box, {1.05f * s, 0.3f * s, 0.6f * s}, {0, 0.25f * s, 0.1f * s}, look.secondary, role);
        for (float x : {-0.22f, 0.22f})
            Add(head, f, ModelPrimitive::Box, {0.2f * s, 0.1f * s, 0.08f * s}, {x * s, 0.02f * s, 0.49f * s}, look.glow,
                role, true);
        break;
    case Build::Winged: // a golden helm with a crest and a halo
        Add(head, f, ModelPrimitive::Sphere, {0.85f * s, s, 0.9f * s}, {}, look.primary, role);
        Add(head, f, ModelPrimitive::Box, {0.6f * s, 0.14f * s, 0.1f * s}, {0, 0.02f * s, face}, look.glow, role, true);
        Add(head, f, ModelPrimitive::Cone, {0.14f * s, 0.5f * s, 0.7f * s}, {0, 0.62f * s, -0.1f * s}, look.secondary, role);
        // The halo is a flat disc at 0.95s. The crest's tip ends at 0.87s, so the disc floats
        // clear of it.
        Add(head, f, ModelPrimitive::Cylinder, {1.0f * s, 0.05f * s, 1.0f * s}, {0, 0.95f * s, -0.1f * s},
            Glowing(look.glow, 0.85f), role, true);
        break;
    case Build::Colossus: // a low skull with a lava mouth and burning eyes
        Add(head, f, ModelPrimitive::Sphere, {1.1f * s, 0.85f * s, s}, {}, look.primary, role);
        Add(head, f, ModelPrimitive::Box, {0.6f * s, 0.1f * s, 0.08f * s}, {0, -0.22f * s, 0.47f * s}, look.glow, role,
            true);
        for (float x : {-0.24f, 0.24f})
            Add(head, f, ModelPrimitive::Sphere, {0.2f * s, 0.12f * s, 0.1f * s}, {x * s, 0.08f * s, 0.45f * s}, look.glow,
                role, true);
        break;
    }
}

} // namespace

// The match is exact, including case. The result refers to an entry of the constant LOOKS table,
// so it stays valid for the whole run and can be kept. An unknown or empty identifier gives
// ZEPHONAR instead of failing, so a misspelt one shows up only as the wrong figure.
const CharacterLook& LookOf(std::string_view id)
{
    for (const CharacterLook& look : LOOKS)
        if (look.id == id) return look;
    return LOOKS.front();
}

// Creates the pieces as direct children of `body`, siblings of each other, so turning the torso
// does not carry the head or arms along. Nothing is cleared first: calling this twice on one body
// would stack a second figure on the first.
void BuildFigure(engine::GameObject& body, const CharacterLook& look, float unit)
{
    const Frame f = FrameOf(look, unit);
    const float h = look.height;

    GameObject& head = Child(body, "Head", f, {0, f.headY, 0.02f * h});
    Head(head, look, f);
    GameObject& torso = Child(body, "Torso", f, {0, 0.5f * (f.torsoBottom + f.torsoTop), 0});
    Torso(torso, look, f);
    GameObject& pelvis = Child(body, "Pelvis", f, {0, f.hip + 0.2f * f.pelvis, 0});
    const Color belt = look.build == Build::Armoured ? look.secondary : look.trim;
    Add(pelvis, f, ModelPrimitive::Box, {0.8f * f.torsoW, f.pelvis, 0.9f * f.torsoD}, {}, belt);
    if (look.build == Build::Slender) // a short flared skirt
        Add(pelvis, f, ModelPrimitive::Cone, {1.0f * f.torsoW, 2.2f * f.pelvis, 1.0f * f.torsoD},
            {0, -0.3f * f.pelvis, 0}, look.secondary);

    GameObject& armL = Child(body, "ArmL", f, {-f.armX, f.shoulder, 0});
    Arm(armL, look, f, ModelPartRole::LeftArm);
    GameObject& armR = Child(body, "ArmR", f, {f.armX, f.shoulder, 0});
    Arm(armR, look, f, ModelPartRole::RightArm);
    GameObject& legL = Child(body, "LegL", f, {-f.legX, f.hip, 0});
    Leg(legL, look, f, ModelPartRole::LeftLeg);
    GameObject& legR = Child(body, "LegR", f, {f.legX, f.hip, 0});
    Leg(legR, look, f, ModelPartRole::RightLeg);

    if (look.tail) {
        // Grows from the small of the back, sweeping down behind.
        GameObject& tail = Child(body, "Tail", f, {0, f.hip + 0.1f * h, -0.4f * f.torsoD}, {-115.0f, 0, 0});
        const float len = 0.45f * h;
        // Half the length as offset puts the cone's base at the object's origin, so the tail
        // swings about its root. `legT` already contains the bulk and it is applied again here, so
        // tails thicken faster than legs do: GROMMEK's is 0.5 * 0.2816 * 1.6 = 0.225 wide.
        Add(tail, f, ModelPrimitive::Cone, {0.5f * f.legT * look.bulk, len, 0.7f * f.legT * look.bulk},
            {0, 0.5f * len, 0}, look.build == Build::Rocky ? look.secondary : look.primary);
    }
    if (look.horns) {
        const float len = (look.build == Build::Colossus ? 1.1f : 0.9f) * f.head;
        const Color bone = look.build == Build::Colossus ? DARK : Color{0.92f, 0.88f, 0.74f, 1};
        for (int side : {-1, 1}) {
            const auto s = static_cast<float>(side);
            // The z angle takes the opposite sign of the side, which leans each horn outwards, and
            // the -15 degrees tip both back. TopHeight allows 8 percent above the head for them:
            // GROMMEK's tips reach about 2.34 of the 2.376 allowed. Longer or steeper horns need
            // that factor raised too.
            GameObject& horn = Child(body, side < 0 ? "HornL" : "HornR", f,
                {s * 0.32f * f.head * look.bulk, f.headY + 0.25f * f.head, 0.04f * h}, {-15.0f, 0, -s * 35.0f});
            Add(horn, f, ModelPrimitive::Cone, {0.26f * f.head, len, 0.26f * f.head}, {0, 0.5f * len, 0}, bone);
        }
    }
    if (look.wings) {
        for (int side : {-1, 1}) {
            const auto s = static_cast<float>(side);
            // Multiplying the angles by the side mirrors the pair: both wings sweep 30 degrees
            // back and rise 15 degrees towards the tips. The panels are offset outwards in the
            // same way, so the inner edge of the large one stays at the shoulder.
            GameObject& wing = Child(body, side < 0 ? "WingL" : "WingR", f,
                {s * 0.2f * f.torsoW, f.shoulder - 0.02f * h, -0.7f * f.torsoD}, {0, s * 30.0f, s * 15.0f});
            const float span = 0.42f * h;
            Add(wing, f, ModelPrimitive::Box, {span, 0.26f * h, 0.03f * h}, {s * 0.5f * span, 0.03f * h, 0}, look.secondary);
            // The golden band runs from 0.2 to 0.9 of the span and is slightly thicker than the
            // white panel, so it shows on both faces. It also stands 0.04h above the panel's upper
            // edge.
            Add(wing, f, ModelPrimitive::Box, {0.7f * span, 0.1f * h, 0.035f * h}, {s * 0.55f * span, 0.15f * h, 0},
                look.primary);
        }
    }
}

// `centre` is in the figure's own units, as in the other effects, because Child and Add scale it;
// a centre already multiplied by `unit` would land too far out.
void BuildMeleeSlash(engine::GameObject& effect, engine::Vector3 centre, const CharacterLook& look,
    float unit)
{
    const Frame f = FrameOf(look, unit);
    constexpr int SEGMENTS = 6;
    const float radius = 0.3f * look.height;
    const float tilt = SLANT * std::numbers::pi_v<float> / 180.0f;
    for (int i = 0; i < SEGMENTS; ++i) {
        // Dividing by one less than the count makes the last segment land on t = 1, so the six sit
        // at 60, 30, 0, -30, -60 and -90 degrees. With a single segment this would divide by zero.
        const float t = static_cast<float>(i) / (SEGMENTS - 1);
        const float degrees = 60.0f - 150.0f * t; // upper right round to lower left
        const float a = degrees * std::numbers::pi_v<float> / 180.0f;
        const Vector3 p = Slanted({std::cos(a) * radius, std::sin(a) * radius, 0.1f * std::sin(std::numbers::pi_v<float> * t)}, tilt);
        // The extra 90 degrees lay the segment's long x axis along the arc instead of across it.
        // The position was turned by Slanted, and the object needs the same SLANT to lie in that
        // plane.
        GameObject& seg = Child(effect, fmt::format("Arc{0}", i), f, centre + p, {0, SLANT, degrees + 90.0f});
        // The sine makes the blade thickest near the middle and narrows it to 0.4 of that full
        // thickness at both ends.
        const float thick = 0.06f * look.height * (0.4f + 0.6f * std::sin(std::numbers::pi_v<float> * t));
        Add(seg, f, ModelPrimitive::Sphere, {0.28f * look.height, thick, 0.03f * look.height}, {}, Glowing(look.glow, 0.8f),
            ModelPartRole::Body, true);
        Add(seg, f, ModelPrimitive::Sphere, {0.22f * look.height, 0.4f * thick, 0.04f * look.height}, {}, WHITE_HOT,
            ModelPartRole::Body, true);
    }
}

void BuildBuzzsaw(engine::GameObject& buzzsaw, const CharacterLook& look, float unit)
{
    const Frame f = FrameOf(look, unit);
    // Sets the rotation of the passed object itself and replaces any it had. The parts lie in its
    // local xz plane, so spinning it about its local y axis turns the saw without tilting it.
    buzzsaw.transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f}); // the disc's axis along the flight
    Add(buzzsaw, f, ModelPrimitive::Cylinder, {0.36f, 0.04f, 0.36f}, {}, look.glow, ModelPartRole::Body, true);
    Add(buzzsaw, f, ModelPrimitive::Cylinder, {0.16f, 0.07f, 0.16f}, {}, WHITE_HOT, ModelPartRole::Body, true);
    for (int i = 0; i < 6; ++i) { // teeth round the rim
        const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 3.0f;
        // The rim's radius is 0.18 and the teeth are centred at 0.2, so they bite into the disc
        // and stick out past it. They stay unrotated; only their positions go round.
        Add(buzzsaw, f, ModelPrimitive::Box, {0.07f, 0.05f, 0.07f}, {0.2f * std::cos(a), 0, 0.2f * std::sin(a)},
            WHITE_HOT, ModelPartRole::Body, true);
    }
}

void BuildMuzzleGlow(engine::GameObject& effect, engine::Vector3 centre, const CharacterLook& look, float unit)
{
    const Frame f = FrameOf(look, unit);
    Add(effect, f, ModelPrimitive::Sphere, {0.22f, 0.22f, 0.22f}, centre, Glowing(look.glow, 0.7f), ModelPartRole::Body,
        true);
}

void BuildSpecialBurst(engine::GameObject& effect, engine::Vector3 centre, const CharacterLook& look,
    float unit)
{
    const Frame f = FrameOf(look, unit);
    const float s = 0.5f * look.height;
    Add(effect, f, ModelPrimitive::Sphere, {0.35f * s, 0.35f * s, 0.35f * s}, centre, WHITE_HOT, ModelPartRole::Body, true);
    Add(effect, f, ModelPrimitive::Sphere, {0.6f * s, 0.6f * s, 0.6f * s}, centre, Glowing(look.glow, 0.55f),
        ModelPartRole::Body, true);
    constexpr int RAYS = 8;
    for (int i = 0; i < RAYS; ++i) {
        const float degrees = 360.0f * static_cast<float>(i) / RAYS;
        const float a = degrees * std::numbers::pi_v<float> / 180.0f;
        // Rays start at 0.3s, the surface of the glowing ball, and alternate in length: even ones
        // end at 1.05s, odd ones at 0.8s.
        const float len = (i % 2 == 0 ? 0.75f : 0.5f) * s;
        // A cone pointing outwards: its tip is its local +y, turned about z towards the ray.
        GameObject& ray = Child(effect, fmt::format("Ray{0}", i), f, centre, {0, SLANT, degrees - 90.0f});
        Add(ray, f, ModelPrimitive::Cone, {0.14f * s, len, 0.14f * s}, {0, 0.3f * s + 0.5f * len, 0}, look.glow,
            ModelPartRole::Body, true);
        // An orb floats beyond each short ray, at 0.9s. It is added to the effect and not to the
        // turned ray object, so its position has to be slanted by hand.
        if (i % 2 == 1)
            Add(effect, f, ModelPrimitive::Sphere, {0.12f * s, 0.12f * s, 0.12f * s},
                centre + Slanted(Vector3{std::cos(a), std::sin(a), 0} * (0.9f * s), SLANT * std::numbers::pi_v<float> / 180.0f),
                WHITE_HOT, ModelPartRole::Body, true);
    }
}

void BuildHitFlash(engine::GameObject& effect, engine::Vector3 centre, const CharacterLook& look, float unit)
{
    const Frame f = FrameOf(look, unit);
    const float s = 0.35f * look.height;
    constexpr Color RED{1.0f, 0.16f, 0.1f, 0.75f};
    Add(effect, f, ModelPrimitive::Sphere, {0.45f * s, 0.45f * s, 0.45f * s}, centre, WHITE_HOT, ModelPartRole::Body, true);
    Add(effect, f, ModelPrimitive::Sphere, {0.85f * s, 0.85f * s, 0.85f * s}, centre, RED, ModelPartRole::Body, true);
    constexpr int SPIKES = 6;
    for (int i = 0; i < SPIKES; ++i) {
        // The 15 degrees keep the spikes off the horizontal and vertical axes. Unlike the slash
        // and the burst, this flash is not slanted and stands square to z.
        const float degrees = 360.0f * static_cast<float>(i) / SPIKES + 15.0f;
        GameObject& spike = Child(effect, fmt::format("Spark{0}", i), f, centre, {0, 0, degrees - 90.0f});
        // Each spike runs from 0.3s to 0.8s. Its base is inside the red ball, whose radius is
        // 0.425s, so no gap shows between them.
        Add(spike, f, ModelPrimitive::Cone, {0.12f * s, 0.5f * s, 0.12f * s}, {0, 0.55f * s, 0},
            i % 2 ? WHITE_HOT : Color{1.0f, 0.3f, 0.15f, 1.0f}, ModelPartRole::Body, true);
    }
}

void BuildBolts(engine::GameObject& effect, engine::Vector3 centre, const CharacterLook& look, float unit)
{
    const Frame f = FrameOf(look, unit);
    for (int i = 0; i < 3; ++i) {
        // The bolts start 0.4 apart, which is also their length, so they follow end to end. They
        // step from left to right and the middle one flies 0.06 higher.
        GameObject& bolt = Child(effect, fmt::format("Bolt{0}", i), f,
            centre + Vector3{(static_cast<float>(i) - 1.0f) * 0.12f, 0.06f * static_cast<float>(i % 2), 0.4f * static_cast<float>(i)},
            {90.0f, 0, 0});
        Add(bolt, f, ModelPrimitive::Cone, {0.09f, 0.4f, 0.09f}, {}, look.glow, ModelPartRole::Body, true);
        // Turned 90 degrees about x, the cone's tip points ahead and its base behind. The white
        // sphere at -0.2 therefore sits at the tail of the bolt.
        Add(bolt, f, ModelPrimitive::Sphere, {0.1f, 0.1f, 0.1f}, {0, -0.2f, 0}, WHITE_HOT, ModelPartRole::Body, true);
    }
}

void BuildOrb(engine::GameObject& effect, engine::Vector3 centre, const CharacterLook& look, float unit)
{
    const Frame f = FrameOf(look, unit);
    Add(effect, f, ModelPrimitive::Sphere, {0.2f, 0.2f, 0.2f}, centre, WHITE_HOT, ModelPartRole::Body, true);
    Add(effect, f, ModelPrimitive::Sphere, {0.38f, 0.38f, 0.38f}, centre, Glowing(look.glow, 0.6f), ModelPartRole::Body,
        true);
    Add(effect, f, ModelPrimitive::Cone, {0.2f, 0.7f, 0.2f}, centre + Vector3{0, 0, -0.3f}, Glowing(look.glow, 0.4f),
        ModelPartRole::Body, true);
}

// The origin is the middle of the drum, so its top is at 0.05 times `unit`; a figure standing on
// it has to be raised by that much. The rim reaches down to -0.08, where the faint glowing sheet
// spreads out as light on the floor.
void BuildPlinth(engine::GameObject& plinth, const CharacterLook& look, float unit)
{
    const Frame f = FrameOf(look, unit);
    Add(plinth, f, ModelPrimitive::Cylinder, {1.2f, 0.1f, 1.2f}, {}, {0.16f, 0.17f, 0.22f, 1});
    Add(plinth, f, ModelPrimitive::Cylinder, {1.32f, 0.04f, 1.32f}, {0, -0.06f, 0}, look.glow, ModelPartRole::Body, true);
    Add(plinth, f, ModelPrimitive::Plane, {1.7f, 0, 1.7f}, {0, -0.08f, 0}, Glowing(look.glow, 0.18f),
        ModelPartRole::Body, true);
}

} // namespace game::looks
