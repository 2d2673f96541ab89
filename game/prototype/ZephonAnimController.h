// The hero Zephonar's fighter in the prototype arena: animation, effects and sounds per move.
#pragma once

#include "game/prototype/FighterAnimController.h"

namespace prototype {

class ZephonAnimController final : public engine::ComponentBase<ZephonAnimController, FighterAnimController> {
public:
    void SetupAnim(int _anim) override;
    // Hides the effects 1.5 seconds after it starts, even one shown again since.
    engine::Sequence DisableVFX();
};

} // namespace prototype
