// What a fighter shows and plays besides its figure: four effect objects (normally hidden), five
// clips played on the fighter's own audio source, and the animator whose integer parameter picks
// the animation. The game's fighters and the prototype arena's present through it; they differ
// only in which animation brings which effect and sound, and when.
#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class ReferenceMap;
} // namespace engine

namespace game::looks {

class FighterPresenter : public engine::Component {
public:
    // The animator's integer parameter whose value selects the animation.
    static constexpr const char* ANIMATION_PARAMETER = "Animation";

    // Effect objects (normally hidden) and clips; any of them may be left empty.
    engine::GameObject* skill01_VFX = nullptr;
    engine::GameObject* skill02_VFX = nullptr;
    engine::GameObject* skill03_VFX = nullptr;
    engine::GameObject* hit_VFX = nullptr;
    const engine::AudioClip* skill01_SFX = nullptr;
    const engine::AudioClip* skill02_SFX = nullptr;
    const engine::AudioClip* skill03_SFX = nullptr;
    const engine::AudioClip* win_SFX = nullptr;
    const engine::AudioClip* lose_SFX = nullptr;

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    // Seconds an effect stays shown after the pulse that showed it.
    static constexpr float VFX_TIME = 1.5f;

    FighterPresenter() = default;
    FighterPresenter(const FighterPresenter&) = default;

    void Start() override;
    // Sets the animation parameter; a fighter asked to animate before its first frame has no
    // animator yet and skips it.
    void SetAnimation(int _value);
    // Hides the effects VFX_TIME seconds from now, each even if shown again since (the pulses
    // of one round overlap). Without `_skill02` skill02_VFX is left as it is.
    engine::Sequence DisableVFX(bool _skill02 = true);
    // Shows or hides an effect; an absent effect is skipped.
    void ChangeVFXState(engine::GameObject* _vfx, bool _enable);
    // Plays a clip from its start on the fighter's source, cutting off the one playing; without
    // a source or a clip it stays silent.
    void PlaySound(const engine::AudioClip* _sound);

    // The fighter's own, found when it starts; empty before its first frame. The game's
    // presenter keeps them to itself; the prototype's controllers show them.
    engine::Animator* anim = nullptr;
    engine::AudioSource* audio = nullptr;
    // The parameter's name as the presenter sets it.
    std::string ANIM = ANIMATION_PARAMETER;
};

} // namespace game::looks
