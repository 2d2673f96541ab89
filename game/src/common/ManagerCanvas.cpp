/*
 * Gives a manager's object an overlay canvas that sorts above the scenes' canvases, takes pointer
 * hits through a raycaster and scales against the reference resolution passed in.
 */
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "game/common/ManagerBase.h"

namespace game {

namespace {
// Above every scene's own canvases.
constexpr int kManagerCanvasSortingOrder = 1000;
} // namespace

// Adds its three components without looking for existing ones, so call it once per object.
void SetupManagerCanvas(engine::GameObject& object, engine::Vector2 canvasRef)
{
    auto& canvas = object.AddComponent<engine::ui::Canvas>();
    canvas.renderMode = engine::ui::RenderMode::ScreenSpaceOverlay;
    canvas.sortingOrder = kManagerCanvasSortingOrder;
    object.AddComponent<engine::ui::GraphicRaycaster>();
    auto& scaler = object.AddComponent<engine::ui::CanvasScaler>();
    scaler.referenceResolution = canvasRef;
    scaler.screenMatchMode = engine::ui::ScreenMatchMode::Expand;
}

} // namespace game
