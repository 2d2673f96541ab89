// A pose model is the showcase model (plinth and figure) with its limbs and body set by a
// stance: the joints turn, the figure leans, lifts and turns. Stances are shared by poses that
// hold the same attitude.
#include "scenes/photo/PoseModelTemplates.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Quaternion.h"
#include "engine/resources/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "looks/CharacterLooks.h"
#include "scenes/menu/MenuModelTemplates.h"

namespace game {

namespace {

// Degrees: `forward` swings a limb ahead of the body, `out` away from its side; the body leans
// forward by `lean` and turns by `turn`; `lift` raises it by a share of its height.
struct Limb {
    float forward = 0.0f;
    float out = 0.0f;
};
struct Stance {
    Limb armR, armL, legR, legL;
    float lean = 0.0f, turn = 0.0f, lift = 0.0f;
};

constexpr Stance GUARD{{55, 10}, {35, 15}, {20, 8}, {-15, 8}, 5, 0, 0};
constexpr Stance SALUTE{{175, 10}, {0, 12}, {0, 4}, {0, 4}, -4, 0, 0};
constexpr Stance LEAP{{160, 25}, {160, 25}, {50, 5}, {-25, 5}, -6, 0, 0.15f};
constexpr Stance ROAR{{25, 80}, {25, 80}, {15, 12}, {-10, 12}, -10, 0, 0};
constexpr Stance SLAM{{150, 5}, {150, 5}, {25, 10}, {-20, 10}, -8, 0, 0};
constexpr Stance SWEEP{{20, 70}, {-20, 40}, {10, 15}, {-10, 15}, 8, 55, 0};
constexpr Stance CALL{{160, 35}, {160, 35}, {0, 6}, {0, 6}, -6, 0, 0.05f};
constexpr Stance CROUCH{{45, 20}, {45, 20}, {55, 15}, {-35, 15}, 18, 0, -0.06f};
constexpr Stance STRIKE{{95, 0}, {-35, 10}, {35, 5}, {-25, 5}, 12, -15, 0};
constexpr Stance SPIN{{10, 95}, {10, 95}, {10, 10}, {-10, 10}, 0, 70, 0.08f};
constexpr Stance BOW{{80, -25}, {90, 5}, {15, 10}, {-15, 10}, 0, -30, 0};

struct PoseLook {
    std::string_view templateName;
    std::string_view charID;
    const Stance& stance;
};

constexpr std::array<PoseLook, 18> POSES{{
    {"PoseZephonar1", "ZEPHONAR", GUARD},   // Battle Stance
    {"PoseZephonar2", "ZEPHONAR", SALUTE},  // Solar Salute
    {"PoseZephonar3", "ZEPHONAR", LEAP},    // Skyward Leap
    {"PoseGrommek1", "GROMMEK", ROAR},      // Earthshaker Roar
    {"PoseGrommek2", "GROMMEK", SLAM},      // Boulder Crush
    {"PoseGrommek3", "GROMMEK", SWEEP},     // Tail Sweep
    {"PoseVoltara1", "VOLTARA", SPIN},      // Arc Spin
    {"PoseVoltara2", "VOLTARA", CALL},      // Thunder Call
    {"PoseVoltara3", "VOLTARA", CROUCH},    // Static Crouch
    {"PoseSkarnox1", "SKARNOX", CROUCH},    // Razor Crouch
    {"PoseSkarnox2", "SKARNOX", ROAR},      // Spine Flare
    {"PoseSkarnox3", "SKARNOX", STRIKE},    // Burrow Strike
    {"PoseAurelix1", "AURELIX", GUARD},     // Radiant Guard
    {"PoseAurelix2", "AURELIX", BOW},       // Halo Bow
    {"PoseAurelix3", "AURELIX", STRIKE},    // Dawn Blade
    {"PoseMagmoroth1", "MAGMOROTH", CALL},  // Molten Rise
    {"PoseMagmoroth2", "MAGMOROTH", ROAR},  // Caldera Howl
    {"PoseMagmoroth3", "MAGMOROTH", SLAM},  // Eruption Slam
}};

// The signs that make a turn about x carry a hanging limb forward (+z), and a turn about z
// carry it towards +x, whatever the handedness of the engine's rotations.
float Sign(engine::Vector3 axis, float engine::Vector3::*component)
{
    const engine::Vector3 swung = engine::Quaternion::AngleAxis(30.0f, axis) * engine::Vector3{0.0f, -1.0f, 0.0f};
    return swung.*component > 0.0f ? 1.0f : -1.0f;
}

void Turn(engine::GameObject& figure, std::string_view limbName, Limb limb, float side)
{
    engine::GameObject* joint = figure.Find(limbName);
    if (!joint) return;
    static const float forward = Sign({1, 0, 0}, &engine::Vector3::z);
    static const float towardsX = Sign({0, 0, 1}, &engine::Vector3::x);
    joint->transform().SetLocalEulerAngles({forward * limb.forward, 0.0f, towardsX * side * limb.out});
}

std::unique_ptr<engine::GameObject> BuildPoseModel(const PoseLook& pose)
{
    std::unique_ptr<engine::GameObject> root = BuildShowcaseModel(pose.charID, std::string(pose.templateName));
    engine::GameObject* figure = root->Find("Figure");
    if (!figure) return root;
    const Stance& s = pose.stance;
    // The figure faces the viewer turned half round, so its own right arm is on its local +x.
    Turn(*figure, "ArmR", s.armR, +1.0f);
    Turn(*figure, "ArmL", s.armL, -1.0f);
    Turn(*figure, "LegR", s.legR, +1.0f);
    Turn(*figure, "LegL", s.legL, -1.0f);
    engine::Transform& body = figure->transform();
    const engine::Vector3 facing = body.localEulerAngles();
    static const float forward = Sign({1, 0, 0}, &engine::Vector3::z);
    body.SetLocalEulerAngles({-forward * s.lean, facing.y + s.turn, 0.0f});
    body.SetLocalPosition(body.localPosition() + engine::Vector3{0.0f, s.lift * looks::LookOf(pose.charID).height, 0.0f});
    return root;
}

} // namespace

void RegisterPoseModelTemplates(engine::AssetStore& assets)
{
    for (const PoseLook& pose : POSES)
        assets.RegisterPrefab(std::string(pose.templateName), [&pose] { return BuildPoseModel(pose); });
}

} // namespace game
