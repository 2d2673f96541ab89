// The alien Grommek's fighter in the prototype arena: animation, effects and sounds per move.
#pragma once

#include "game/prototype/FighterAnimController.h"

namespace prototype {

class GrommekAnimController final : public engine::ComponentBase<GrommekAnimController, FighterAnimController> {
public:
    void SetupAnim(int _anim) override;
    // Hides every effect 1.5 seconds after it starts, even one shown again since.
    engine::Sequence DisableVFX();
};

} // namespace prototype
