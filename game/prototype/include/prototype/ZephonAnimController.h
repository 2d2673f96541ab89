// The hero Zephonar's fighter in the prototype arena. Its quickshot has a sound but no effect
// object of its own, so skill02_VFX is never shown or hidden.
#pragma once

#include "prototype/FighterAnimController.h"

namespace prototype {

class ZephonAnimController final : public engine::ComponentBase<ZephonAnimController, FighterAnimController> {
protected:
    bool HasQuickshotVFX() const override { return false; }
};

} // namespace prototype
