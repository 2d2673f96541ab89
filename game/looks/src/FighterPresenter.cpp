// A fighter's effects, sounds and animation parameter.
#include "looks/FighterPresenter.h"

#include "engine/scene/ReferenceMap.h"

namespace game::looks {

// Shows effects, plays clips and drives the animator through components that Start looks up;
// requests that meet a null pointer are skipped.
void FighterPresenter::Start()
{
    anim = GetComponent<engine::Animator>();
    audio = GetComponent<engine::AudioSource>();
}

void FighterPresenter::SetAnimation(int _value)
{
    if (anim) anim->SetInteger(ANIM, _value);
}

// An effect shown again during the wait is still hidden when this run resumes, because nothing
// here restarts the timer.
engine::Sequence FighterPresenter::DisableVFX(bool _skill02)
{
    co_await engine::WaitForSeconds{VFX_TIME};
    ChangeVFXState(skill01_VFX, false);
    if (_skill02) ChangeVFXState(skill02_VFX, false);
    ChangeVFXState(skill03_VFX, false);
    ChangeVFXState(hit_VFX, false);
}

void FighterPresenter::ChangeVFXState(engine::GameObject* _vfx, bool _enable)
{
    if (_vfx) _vfx->SetActive(_enable);
}

void FighterPresenter::PlaySound(const engine::AudioClip* _sound)
{
    if (!audio || !_sound) return;
    // Sounds share one source, so a new clip takes the previous one's place.
    audio->clip = _sound;
    audio->Play();
}

// A scene pointer added to this class needs its own line here.
void FighterPresenter::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(skill01_VFX);
    map.Remap(skill02_VFX);
    map.Remap(skill03_VFX);
    map.Remap(hit_VFX);
    map.Remap(anim);
    map.Remap(audio);
}

} // namespace game::looks
