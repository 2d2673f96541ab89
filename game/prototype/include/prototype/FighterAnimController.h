// What the two prototype fighter controllers share: how an animation number brings its effects
// and sounds. They differ only in whether the quickshot has an effect object of its own.
#pragma once

#include "looks/FighterPresenter.h"

namespace prototype {

class FighterAnimController : public game::looks::FighterPresenter {
public:
    // Switches to animation _anim (0 idle, 1-3 attacks, 4 hit, 5 knocked out, 6 victory) with
    // its effects and sounds, and schedules the effects' hiding.
    void SetupAnim(int _anim);
    // Hides the effects VFX_TIME seconds after it starts, even one shown again since.
    engine::Sequence DisableVFX();
    using FighterPresenter::ChangeVFXState;
    using FighterPresenter::PlaySound;
    using FighterPresenter::anim;
    using FighterPresenter::audio;

protected:
    FighterAnimController() = default;
    FighterAnimController(const FighterAnimController&) = default;

    // Whether skill02_VFX belongs to the quickshot; a fighter without one never shows or hides it.
    virtual bool HasQuickshotVFX() const = 0;
};

} // namespace prototype
