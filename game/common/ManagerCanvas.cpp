#include "game/common/ManagerBase.h"

namespace game {

void SetupManagerCanvas(engine::GameObject& object, engine::Vector2 canvasRef)
{
    // Filled in with the UI layer: canvas (overlay, order 1000), hit tester, expanding scaler.
    (void)object;
    (void)canvasRef;
}

} // namespace game
