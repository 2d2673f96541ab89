// Base of everything the renderer draws on a canvas: a tint, and whether taps stop on it.
#pragma once

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine::ui {

class Graphic : public Component {
public:
    Color color;                // white unless set
    bool raycastTarget = true;  // a tap on it stops here (and reaches its button, if any)

    // color with its alpha multiplied by the enclosing canvas groups' alpha.
    Color EffectiveColor() const;

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
};

} // namespace engine::ui
