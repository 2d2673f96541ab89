// Which effects and sounds each animation number brings in the prototype arena.
#include "prototype/FighterAnimController.h"

#include "prototype/PrototypeValues.h"

namespace prototype {

// Sets the animation value, then starts the effect and sound that go with it. Attack cases use the
// move constants because an attack's animation value is its move's value. Idle matches no case and
// brings nothing new.
void FighterAnimController::SetupAnim(int _anim)
{
    SetAnimation(_anim);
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
    // Started on every call, idle included, so a pulse and its return to 0 each start one.
    StartSequence(DisableVFX());
}

engine::Sequence FighterAnimController::DisableVFX() { return FighterPresenter::DisableVFX(HasQuickshotVFX()); }

} // namespace prototype
