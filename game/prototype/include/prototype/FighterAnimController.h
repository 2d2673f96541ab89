// What the two prototype fighter controllers share: their effect objects, clips, animator and
// audio source, and how an animation number brings its effects and sounds. They differ only in
// whether the quickshot has an effect object of its own.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/sequence/Sequence.h"

namespace prototype {

class FighterAnimController : public engine::Component {
public:
    // Seconds an effect stays shown after the call that showed it.
    static constexpr float VFX_TIME = 1.5f;
    // The animator's integer parameter whose value selects the animation.
    static constexpr const char* ANIMATION_PARAMETER = "Animation";

    engine::GameObject* skill01_VFX = nullptr;
    engine::GameObject* skill02_VFX = nullptr;
    engine::GameObject* skill03_VFX = nullptr;
    engine::GameObject* hit_VFX = nullptr;
    const engine::AudioClip* skill01_SFX = nullptr;
    const engine::AudioClip* skill02_SFX = nullptr;
    const engine::AudioClip* skill03_SFX = nullptr;
    const engine::AudioClip* win_SFX = nullptr;
    const engine::AudioClip* lose_SFX = nullptr;
    engine::Animator* anim = nullptr;
    engine::AudioSource* audio = nullptr;

    // Switches to animation _anim (0 idle, 1-3 attacks, 4 hit, 5 knocked out, 6 victory) with
    // its effects and sounds, and schedules the effects' hiding.
    void SetupAnim(int _anim);
    // Hides every effect VFX_TIME seconds after it starts, even one shown again since.
    engine::Sequence DisableVFX();
    // Shows or hides an effect; an absent effect is skipped.
    void ChangeVFXState(engine::GameObject* _vfx, bool _enable);
    // Plays a clip from its start on the fighter's source, cutting off the one playing.
    void PlaySound(const engine::AudioClip* _sound);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    FighterAnimController() = default;
    FighterAnimController(const FighterAnimController&) = default;

    void Start() override;
    // Whether skill02_VFX belongs to the quickshot; a fighter without one never shows or hides it.
    virtual bool HasQuickshotVFX() const = 0;
};

} // namespace prototype
