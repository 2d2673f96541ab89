// How each character looks: low-poly figures and effects out of model parts, shared by the
// fighters, the menu's showcase models and the prototype arena so all three show one figure.
//
// A figure stands on its feet at y = 0 and faces +z with its right hand on +x. Each limb's
// object sits at its joint (shoulder, hip) and its parts hang from it with their tops at the
// joint: the host swings a part about its own top, so parts that share the top swing as one.
// `unit` multiplies every length, for models authored at another scale.
#pragma once

#include <array>
#include <string_view>

#include "engine/math/Vector.h"
#include "engine/scene/GameObject.h"

namespace game::looks {

enum class Build { Armoured, Hulking, Slender, Rocky, Winged, Colossus };

struct CharacterLook {
    std::string_view id;
    Build build = Build::Armoured;
    float height = 1.8f; // feet to the top of the head
    float bulk = 1.0f;   // width of torso and limbs
    engine::Color primary;
    engine::Color secondary;
    engine::Color trim;
    engine::Color glow; // eyes, emblems and the character's effects, drawn unlit
    bool tail = false;
    bool horns = false;
    bool wings = false;
};

inline constexpr std::array<CharacterLook, 6> LOOKS{{
    {"ZEPHONAR", Build::Armoured, 1.8f, 1.0f, {0.14f, 0.32f, 0.86f, 1}, {0.78f, 0.81f, 0.87f, 1},
        {0.09f, 0.12f, 0.22f, 1}, {0.35f, 0.92f, 1.0f, 1}, false, false, false},
    {"GROMMEK", Build::Hulking, 2.2f, 1.6f, {0.30f, 0.62f, 0.18f, 1}, {0.62f, 0.80f, 0.34f, 1},
        {0.16f, 0.33f, 0.10f, 1}, {1.0f, 0.92f, 0.2f, 1}, true, true, false},
    {"VOLTARA", Build::Slender, 1.7f, 0.85f, {0.98f, 0.84f, 0.14f, 1}, {0.52f, 0.22f, 0.80f, 1},
        {0.96f, 0.80f, 0.66f, 1}, {0.85f, 0.95f, 1.0f, 1}, false, false, false},
    {"SKARNOX", Build::Rocky, 2.0f, 1.3f, {0.50f, 0.48f, 0.46f, 1}, {0.34f, 0.32f, 0.31f, 1},
        {0.66f, 0.62f, 0.56f, 1}, {1.0f, 0.55f, 0.1f, 1}, true, false, false},
    {"AURELIX", Build::Winged, 1.9f, 0.95f, {0.96f, 0.74f, 0.18f, 1}, {0.96f, 0.94f, 0.88f, 1},
        {0.62f, 0.42f, 0.10f, 1}, {1.0f, 0.93f, 0.55f, 1}, false, false, true},
    {"MAGMOROTH", Build::Colossus, 2.4f, 1.8f, {0.36f, 0.09f, 0.06f, 1}, {0.16f, 0.08f, 0.07f, 1},
        {0.55f, 0.15f, 0.08f, 1}, {1.0f, 0.42f, 0.06f, 1}, true, true, false},
}};

// The look of a character by its roster identifier; the first one for an unknown identifier.
const CharacterLook& LookOf(std::string_view id);

// The top of the figure, horns included, in its own units.
inline float TopHeight(const CharacterLook& look) { return look.horns ? 1.08f * look.height : look.height; }

// Where effects fly from and burst, in the figure's own units.
inline float ChestHeight(const CharacterLook& look) { return 0.6f * look.height; }

// Builds the figure under `body` as the objects Head, Torso, Pelvis, ArmL, ArmR, LegL, LegR,
// and where the look has them Tail, HornL, HornR, WingL, WingR.
void BuildFigure(engine::GameObject& body, const CharacterLook& look, float unit = 1.0f);

// A short glowing arc swept across the front of the fighter, from its right shoulder down.
void BuildMeleeSlash(engine::GameObject& effect, engine::Vector3 centre, const CharacterLook& look,
    float unit = 1.0f);

// The projectile: a spinning saw seen face-on along its flight, a white-hot hub in a glowing rim.
void BuildBuzzsaw(engine::GameObject& buzzsaw, const CharacterLook& look, float unit = 1.0f);

// A glow at the hand the projectile leaves from.
void BuildMuzzleGlow(engine::GameObject& effect, engine::Vector3 centre, const CharacterLook& look, float unit = 1.0f);

// A burst of rays and orbs round a white core.
void BuildSpecialBurst(engine::GameObject& effect, engine::Vector3 centre, const CharacterLook& look,
    float unit = 1.0f);

// A red-white flash where the blow lands.
void BuildHitFlash(engine::GameObject& effect, engine::Vector3 centre, const CharacterLook& look, float unit = 1.0f);

// Quick bolts flying ahead in a row.
void BuildBolts(engine::GameObject& effect, engine::Vector3 centre, const CharacterLook& look, float unit = 1.0f);

// A glowing orb half way to the other fighter.
void BuildOrb(engine::GameObject& effect, engine::Vector3 centre, const CharacterLook& look, float unit = 1.0f);

// A round stand: a dark drum on a rim glowing in the character's colour.
void BuildPlinth(engine::GameObject& plinth, const CharacterLook& look, float unit = 1.0f);

} // namespace game::looks
