// Zephonar's quickshot has a sound but no effect object of its own, so skill02_VFX is never
// shown or hidden here.
#include "game/prototype/ZephonAnimController.h"

#include "game/prototype/PrototypeValues.h"

namespace prototype {

void ZephonAnimController::SetupAnim(int _anim)
{
    SetAnimationParameter(_anim);
    switch (_anim) {
    case MOVE_MELEE:
        ChangeVFXState(skill01_VFX, true);
        PlaySound(skill01_SFX);
        break;
    case MOVE_QUICKSHOT:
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

engine::Sequence ZephonAnimController::DisableVFX()
{
    co_await engine::WaitForSeconds{VFX_TIME};
    ChangeVFXState(skill01_VFX, false);
    ChangeVFXState(skill03_VFX, false);
    ChangeVFXState(hit_VFX, false);
}

} // namespace prototype
