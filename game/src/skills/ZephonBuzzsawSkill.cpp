// The projectile skill: a wait, then one tween of the projectile's world position.
#include "game/skills/ZephonBuzzsawSkill.h"

#include "engine/scene/Handle.h"
#include "engine/scene/ReferenceMap.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"

namespace game {

void ZephonBuzzsawSkill::OnEnable() { UseSkill(); }

void ZephonBuzzsawSkill::UseSkill()
{
    if (!buzzsaw) return;
    buzzsaw->SetActive(false);
    if (startPos) buzzsaw->transform().SetPosition(startPos->transform().position());
    StartSequence(StartAnimation());
}

engine::Sequence ZephonBuzzsawSkill::StartAnimation()
{
    co_await engine::WaitForSeconds{delay};
    if (!buzzsaw) co_return;
    buzzsaw->SetActive(true);
    const engine::Vector3 target = endPos ? endPos->transform().position() : buzzsaw->transform().position();
    // The flight may end after this component is gone: the callback holds checked handles only.
    const engine::Handle<engine::GameObject> saw(buzzsaw);
    const engine::Handle<engine::GameObject> start(startPos);
    engine::Tweens::DOMove(buzzsaw->transform(), target, time).OnComplete([saw, start] {
        engine::GameObject* projectile = saw.Get();
        if (!projectile) return;
        projectile->SetActive(false);
        if (const engine::GameObject* mark = start.Get()) projectile->transform().SetPosition(mark->transform().position());
    });
}

void ZephonBuzzsawSkill::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(buzzsaw);
    map.Remap(startPos);
    map.Remap(endPos);
}

} // namespace game
