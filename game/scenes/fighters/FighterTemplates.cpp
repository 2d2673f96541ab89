// Builds the fighter templates: each character's figure and effects on the presenter's wiring.
#include "game/scenes/fighters/FighterTemplates.h"

#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Vector.h"
#include "engine/resources/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/combat/CombatCharControl.h"
#include "game/scenes/looks/CharacterLooks.h"
#include "game/skills/ZephonBuzzsawSkill.h"

namespace game {

namespace {

// Each template and the character whose look it wears.
struct FighterLook {
    // Serves both as the name the prefab is registered under and as the root object's name.
    std::string_view templateName;
    std::string_view clipId; // the clips' prefix
    std::string_view charID;
};

// The size is written out, so it has to change along with the rows: with one row too few this
// still compiles and leaves an entry of empty names, which would be registered like the others.
constexpr std::array<FighterLook, 6> LOOKS{{
    {"FighterZephonar", "zephonar", "ZEPHONAR"},
    {"FighterGrommek", "grommek", "GROMMEK"},
    {"FighterVoltara", "voltara", "VOLTARA"},
    {"FighterSkarnox", "skarnox", "SKARNOX"},
    {"FighterAurelix", "aurelix", "AURELIX"},
    {"FighterMagmoroth", "magmoroth", "MAGMOROTH"},
}};

// Where the projectile flies in the fighter's own units: from the chest to about where the
// other fighter stands.
constexpr engine::Vector3 BUZZSAW_START{0.0f, 1.1f, 0.5f};
// Only z differs from the start, so the flight is level and 2 units long.
constexpr engine::Vector3 BUZZSAW_END{0.0f, 1.1f, 2.5f};

// The position is local to the parent, so a mark moves with whatever it hangs on.
engine::GameObject& Mark(engine::GameObject& parent, const char* name, engine::Vector3 position)
{
    engine::GameObject& mark = engine::GameObject::Create(name, &parent);
    mark.transform().SetLocalPosition(position);
    return mark;
}

engine::GameObject& Effect(engine::GameObject& root, const char* name, engine::Vector3 position)
{
    engine::GameObject& effect = engine::GameObject::Create(name, &root);
    effect.transform().SetLocalPosition(position);
    effect.SetActive(false); // shown by the presenter for a moment each round
    return effect;
}

// Pairs each state name with the presenter's own ANIM_ constant, so the values the presenter uses
// and the ones the animator knows cannot drift apart.
engine::AnimatorController FighterController()
{
    using C = CombatCharControl;
    return {"Animation",
        {
            {"Idle", C::ANIM_IDLE, 2.0f, true},
            {"Melee", C::ANIM_MELEE, 1.0f, false},
            {"Ranged", C::ANIM_RANGED, 1.0f, false},
            {"Special", C::ANIM_SPECIAL, 1.2f, false},
            {"Hit", C::ANIM_HIT, 0.6f, false},
            {"Defeat", C::ANIM_DEFEAT, 1.5f, false},
            {"Victory", C::ANIM_VICTORY, 1.0f, false},
        }};
}

// Builds one detached fighter and hands its ownership to the caller. The presenter and the skill
// receive plain pointers to objects inside the same tree, so those stay good as long as the tree
// is kept whole; removing or replacing an effect means rewiring its pointer here.
std::unique_ptr<engine::GameObject> BuildFighter(engine::AssetStore& assets, const FighterLook& look)
{
    auto root = engine::GameObject::CreateDetached(std::string(look.templateName));
    auto& animator = root->AddComponent<engine::Animator>();
    animator.controller = FighterController();
    root->AddComponent<engine::AudioSource>();
    auto& presenter = root->AddComponent<CombatCharControl>();

    const looks::CharacterLook& figure = looks::LookOf(look.charID);
    looks::BuildFigure(engine::GameObject::Create("Body", root.get()), figure);

    // Taken from the figure, so the melee, special and hit effects follow each character's height,
    // while the projectile's height is the same for all six.
    const float chest = looks::ChestHeight(figure);
    engine::GameObject& melee = Effect(*root, "MeleeVFX", {0.0f, chest, 0.5f});
    looks::BuildMeleeSlash(melee, engine::Vector3::Zero(), figure);
    presenter.skill01_VFX = &melee;
    // Stays at the fighter's origin, unlike the other effects, because its children are placed in
    // the fighter's units. Raised to a chest height of 1.1, it would start the buzzsaw at 2.2.
    engine::GameObject& ranged = Effect(*root, "RangedVFX", {0.0f, 0.0f, 0.0f});
    looks::BuildMuzzleGlow(ranged, BUZZSAW_START, figure);
    presenter.skill02_VFX = &ranged;
    engine::GameObject& special = Effect(*root, "SpecialVFX", {0.0f, chest, 0.8f});
    looks::BuildSpecialBurst(special, engine::Vector3::Zero(), figure);
    presenter.skill03_VFX = &special;
    engine::GameObject& hit = Effect(*root, "HitVFX", {0.0f, chest, 0.2f});
    looks::BuildHitFlash(hit, engine::Vector3::Zero(), figure);
    presenter.hit_VFX = &hit;

    // Ready for the projectile skill: hidden at its start until the effect is shown.
    engine::GameObject& buzzsaw = Mark(ranged, "Buzzsaw", BUZZSAW_START);
    looks::BuildBuzzsaw(buzzsaw, figure);
    // Needs its own switch: activating the ranged effect would otherwise show the buzzsaw along
    // with it.
    buzzsaw.SetActive(false);
    engine::GameObject& startMark = Mark(ranged, "StartMark", BUZZSAW_START);
    engine::GameObject& endMark = Mark(ranged, "EndMark", BUZZSAW_END);
    // Sits on the effect object itself, next to the marks it flies between, so it is inactive
    // until the presenter shows the ranged effect.
    auto& skill = ranged.AddComponent<ZephonBuzzsawSkill>();
    skill.buzzsaw = &buzzsaw;
    skill.startPos = &startMark;
    skill.endPos = &endMark;

    // For Grommek, "melee" gives "sfx/grommek_melee"; a new character needs all five clips under
    // its prefix.
    const auto clip = [&](const char* what) { return assets.LoadClip(fmt::format("sfx/{0}_{1}", look.clipId, what)); };
    presenter.skill01_SFX = clip("melee");
    presenter.skill02_SFX = clip("ranged");
    presenter.skill03_SFX = clip("special");
    presenter.win_SFX = clip("win");
    presenter.lose_SFX = clip("lose");
    return root;
}

} // namespace

void RegisterFighterTemplates(engine::AssetStore& assets)
{
    // Each factory copies its row but holds the store by reference, since clips are loaded while a
    // fighter is being built. The store must therefore outlive the factories registered with it.
    for (const FighterLook& look : LOOKS)
        assets.RegisterPrefab(std::string(look.templateName), [&assets, look] { return BuildFighter(assets, look); });
}

} // namespace game
