// Builds the fighter templates: one shared skeleton of parts, proportioned per character.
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
#include "game/skills/ZephonBuzzsawSkill.h"

namespace game {

namespace {

// What sets one fighter apart from the others.
struct FighterLook {
    std::string_view templateName;
    std::string_view clipId; // the clips' prefix
    float height = 1.8f;     // from the feet to the top of the head
    float bulk = 1.0f;       // width of torso and limbs
    bool tail = false;
    bool horns = false;
    bool wings = false;
};

constexpr std::array<FighterLook, 6> LOOKS{{
    {"FighterZephonar", "zephonar", 1.8f, 1.0f, false, false, false},
    {"FighterGrommek", "grommek", 2.2f, 1.6f, true, true, false},
    {"FighterVoltara", "voltara", 1.7f, 0.85f, false, false, false},
    {"FighterSkarnox", "skarnox", 2.0f, 1.3f, true, false, false},
    {"FighterAurelix", "aurelix", 1.9f, 0.95f, false, false, true},
    {"FighterMagmoroth", "magmoroth", 2.4f, 1.8f, true, true, false},
}};

// Where the projectile flies in the fighter's own units: from the chest to about where the
// other fighter stands.
constexpr engine::Vector3 BUZZSAW_START{0.0f, 1.1f, 0.5f};
constexpr engine::Vector3 BUZZSAW_END{0.0f, 1.1f, 2.5f};

engine::GameObject& Part(engine::GameObject& parent, const char* name, engine::Vector3 position, engine::Vector3 size)
{
    engine::GameObject& part = engine::GameObject::Create(name, &parent);
    part.transform().SetLocalPosition(position);
    part.transform().SetLocalScale(size);
    return part;
}

engine::GameObject& Effect(engine::GameObject& root, const char* name, engine::Vector3 position)
{
    engine::GameObject& effect = engine::GameObject::Create(name, &root);
    effect.transform().SetLocalPosition(position);
    effect.SetActive(false); // shown by the presenter for a moment each round
    return effect;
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

void BuildBody(engine::GameObject& root, const FighterLook& look)
{
    const float h = look.height;
    const float b = look.bulk;
    engine::GameObject& body = engine::GameObject::Create("Body", &root);
    Part(body, "Head", {0.0f, 0.9f * h, 0.0f}, {0.22f * b, 0.22f * h / 1.8f, 0.22f * b});
    Part(body, "Torso", {0.0f, 0.62f * h, 0.0f}, {0.45f * b, 0.32f * h, 0.25f * b});
    Part(body, "Pelvis", {0.0f, 0.44f * h, 0.0f}, {0.4f * b, 0.1f * h, 0.24f * b});
    Part(body, "ArmL", {-0.3f * b, 0.6f * h, 0.0f}, {0.12f * b, 0.36f * h, 0.12f * b});
    Part(body, "ArmR", {0.3f * b, 0.6f * h, 0.0f}, {0.12f * b, 0.36f * h, 0.12f * b});
    Part(body, "LegL", {-0.12f * b, 0.2f * h, 0.0f}, {0.15f * b, 0.4f * h, 0.15f * b});
    Part(body, "LegR", {0.12f * b, 0.2f * h, 0.0f}, {0.15f * b, 0.4f * h, 0.15f * b});
    if (look.tail) Part(body, "Tail", {0.0f, 0.35f * h, -0.4f * b}, {0.12f * b, 0.12f * b, 0.7f * b});
    if (look.horns) {
        Part(body, "HornL", {-0.09f * b, 1.0f * h, 0.03f}, {0.04f * b, 0.12f * h, 0.04f * b});
        Part(body, "HornR", {0.09f * b, 1.0f * h, 0.03f}, {0.04f * b, 0.12f * h, 0.04f * b});
    }
    if (look.wings) {
        Part(body, "WingL", {-0.35f * b, 0.7f * h, -0.2f}, {0.6f * b, 0.4f * h, 0.03f});
        Part(body, "WingR", {0.35f * b, 0.7f * h, -0.2f}, {0.6f * b, 0.4f * h, 0.03f});
    }
}

std::unique_ptr<engine::GameObject> BuildFighter(engine::AssetStore& assets, const FighterLook& look)
{
    auto root = engine::GameObject::CreateDetached(std::string(look.templateName));
    auto& animator = root->AddComponent<engine::Animator>();
    animator.controller = FighterController();
    root->AddComponent<engine::AudioSource>();
    auto& presenter = root->AddComponent<CombatCharControl>();

    BuildBody(*root, look);

    const float chest = 0.6f * look.height;
    presenter.skill01_VFX = &Effect(*root, "MeleeVFX", {0.0f, chest, 0.5f});
    engine::GameObject& ranged = Effect(*root, "RangedVFX", {0.0f, 0.0f, 0.0f});
    presenter.skill02_VFX = &ranged;
    presenter.skill03_VFX = &Effect(*root, "SpecialVFX", {0.0f, chest, 0.8f});
    presenter.hit_VFX = &Effect(*root, "HitVFX", {0.0f, chest, 0.2f});

    // Ready for the projectile skill: hidden at its start until the effect is shown.
    engine::GameObject& buzzsaw = Part(ranged, "Buzzsaw", BUZZSAW_START, {0.3f, 0.3f, 0.05f});
    buzzsaw.SetActive(false);
    engine::GameObject& startMark = Part(ranged, "StartMark", BUZZSAW_START, engine::Vector3::One());
    engine::GameObject& endMark = Part(ranged, "EndMark", BUZZSAW_END, engine::Vector3::One());
    auto& skill = ranged.AddComponent<ZephonBuzzsawSkill>();
    skill.buzzsaw = &buzzsaw;
    skill.startPos = &startMark;
    skill.endPos = &endMark;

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
