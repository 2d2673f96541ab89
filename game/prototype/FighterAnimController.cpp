// Effects, sounds and the animator parameter shared by both prototype fighter controllers.
#include "game/prototype/FighterAnimController.h"

#include "engine/scene/ReferenceMap.h"

namespace prototype {

void FighterAnimController::Start()
{
    anim = GetComponent<engine::Animator>();
    audio = GetComponent<engine::AudioSource>();
}

void FighterAnimController::SetAnimationParameter(int _anim)
{
    // A controller asked to animate before its first frame has no animator yet.
    if (anim) anim->SetInteger(ANIMATION_PARAMETER, _anim);
}

void FighterAnimController::ChangeVFXState(engine::GameObject* _vfx, bool _enable)
{
    if (_vfx) _vfx->SetActive(_enable);
}

void FighterAnimController::PlaySound(const engine::AudioClip* _sound)
{
    if (!audio || !_sound) return;
    audio->clip = _sound;
    audio->Play();
}

void FighterAnimController::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(skill01_VFX);
    map.Remap(skill02_VFX);
    map.Remap(skill03_VFX);
    map.Remap(hit_VFX);
    map.Remap(anim);
    map.Remap(audio);
}

} // namespace prototype
