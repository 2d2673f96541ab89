// The alien Grommek's fighter in the prototype arena: an effect object for each of its three
// moves.
#pragma once

#include "prototype/FighterAnimController.h"

namespace prototype {

class GrommekAnimController final : public engine::ComponentBase<GrommekAnimController, FighterAnimController> {
protected:
    bool HasQuickshotVFX() const override { return true; }
};

} // namespace prototype
