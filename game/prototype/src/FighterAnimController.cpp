// Effects, sounds and the animator parameter shared by both prototype fighter controllers.
#include "prototype/FighterAnimController.h"

#include "engine/scene/ReferenceMap.h"
#include "prototype/PrototypeValues.h"

namespace prototype {

void FighterAnimController::Start()
{
    anim = GetComponent<engine::Animator>();
    audio = GetComponent<engine::AudioSource>();
}

void FighterAnimController::SetupAnim(int _anim)
{
    // A controller asked to animate before its first frame has no animator yet.
    if (anim) anim->SetInteger(ANIMATION_PARAMETER, _anim);
    switch (_anim) {
    case MOVE_MELEE:
        ChangeVFXState(skill01_VFX, true);
        PlaySound(skill01_SFX);
        break;
    case MOVE_QUICKSHOT:
        if (HasQuickshotVFX()) ChangeVFXState(skill02_VFX, true);
        PlaySound(skill02_SFX);
        break;
    case MOVE_RANGED:
        ChangeVFXState(skill03_VFX, true);
        PlaySound(skill03_SFX);
        break;
    case ANIM_HIT:
        ChangeVFXState(hit_VFX, true);
        break;
    case ANIM_KNOCKED_OUT:
        PlaySound(lose_SFX);
        break;
    case ANIM_VICTORY:
        PlaySound(win_SFX);
        break;
    default:
        break;
    }
    StartSequence(DisableVFX());
}

engine::Sequence FighterAnimController::DisableVFX()
{
    co_await engine::WaitForSeconds{VFX_TIME};
    ChangeVFXState(skill01_VFX, false);
    if (HasQuickshotVFX()) ChangeVFXState(skill02_VFX, false);
    ChangeVFXState(skill03_VFX, false);
    ChangeVFXState(hit_VFX, false);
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
