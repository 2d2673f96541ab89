// The fighter's stance.
#include "game/combat/FighterStance.h"

#include "engine/scene/Transform.h"

namespace game {

void FighterStance::Start()
{
    engine::Transform& t = transform();
    // The local rotation turns the offset into the parent's axes, in which localPosition is
    // measured.
    t.SetLocalPosition(t.localPosition() + t.localRotation() * Offset(t.localScale().z));
}

} // namespace game
