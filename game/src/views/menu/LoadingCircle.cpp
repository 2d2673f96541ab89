// The loading overlay's spinner.
#include "game/views/menu/LoadingCircle.h"

#include "engine/scene/Transform.h"

namespace game {

void LoadingCircle::FixedUpdate(float fixedDeltaTime)
{
    (void)fixedDeltaTime;
    // About the object's own z, which points into the screen: negative turns clockwise.
    transform().Rotate({0.0f, 0.0f, -speed});
}

} // namespace game
