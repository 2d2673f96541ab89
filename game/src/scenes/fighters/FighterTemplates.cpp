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
#include "game/combat/FighterStance.h"
#include "looks/CharacterLooks.h"
#include "game/skills/ZephonBuzzsawSkill.h"

namespace game {

namespace {

// Each template and the character whose look it wears.
struct FighterLook {
    std::string_view templateName;
    std::string_view clipId; // the clips' prefix
    std::string_view charID;
};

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
constexpr engine::Vector3 BUZZSAW_END{0.0f, 1.1f, 2.5f};
// How far in front of the fighter, at chest height, the other effects appear.
constexpr float MELEE_REACH = 0.5f;
constexpr float SPECIAL_REACH = 0.8f;
constexpr float HIT_REACH = 0.2f;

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

// The projectile and its flight's two ends, under the ranged effect: hidden at its start until
// the effect is shown.
void BuildBuzzsawSkill(engine::GameObject& ranged, const looks::CharacterLook& figure)
{
    engine::GameObject& buzzsaw = Mark(ranged, "Buzzsaw", BUZZSAW_START);
    looks::BuildBuzzsaw(buzzsaw, figure);
    buzzsaw.SetActive(false);
    engine::GameObject& startMark = Mark(ranged, "StartMark", BUZZSAW_START);
    engine::GameObject& endMark = Mark(ranged, "EndMark", BUZZSAW_END);
    auto& skill = ranged.AddComponent<ZephonBuzzsawSkill>();
    skill.buzzsaw = &buzzsaw;
    skill.startPos = &startMark;
    skill.endPos = &endMark;
}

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

// The moves' effects and the hit flash, each hidden until the presenter shows it, the ranged
// one carrying the projectile skill.
void BuildEffects(engine::GameObject& root, CombatCharControl& presenter, const looks::CharacterLook& figure)
{
    const float chest = looks::ChestHeight(figure);
    engine::GameObject& melee = Effect(root, "MeleeVFX", {0.0f, chest, MELEE_REACH});
    looks::BuildMeleeSlash(melee, engine::Vector3::Zero(), figure);
    presenter.skill01_VFX = &melee;
    engine::GameObject& ranged = Effect(root, "RangedVFX", engine::Vector3::Zero());
    looks::BuildMuzzleGlow(ranged, BUZZSAW_START, figure);
    presenter.skill02_VFX = &ranged;
    engine::GameObject& special = Effect(root, "SpecialVFX", {0.0f, chest, SPECIAL_REACH});
    looks::BuildSpecialBurst(special, engine::Vector3::Zero(), figure);
    presenter.skill03_VFX = &special;
    engine::GameObject& hit = Effect(root, "HitVFX", {0.0f, chest, HIT_REACH});
    looks::BuildHitFlash(hit, engine::Vector3::Zero(), figure);
    presenter.hit_VFX = &hit;
    BuildBuzzsawSkill(ranged, figure);
}

std::unique_ptr<engine::GameObject> BuildFighter(engine::AssetStore& assets, const FighterLook& look)
{
    auto root = engine::GameObject::CreateDetached(std::string(look.templateName));
    auto& animator = root->AddComponent<engine::Animator>();
    animator.controller = FighterController();
    root->AddComponent<engine::AudioSource>();
    auto& presenter = root->AddComponent<CombatCharControl>();
    root->AddComponent<FighterStance>();

    const looks::CharacterLook& figure = looks::LookOf(look.charID);
    looks::BuildFigure(engine::GameObject::Create("Body", root.get()), figure);
    BuildEffects(*root, presenter, figure);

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
    for (const FighterLook& look : LOOKS)
        assets.RegisterPrefab(std::string(look.templateName), [&assets, look] { return BuildFighter(assets, look); });
}

} // namespace game
