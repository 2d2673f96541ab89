// Canvas-to-screen mapping and the drawing order of canvases.
#include "player/render/CanvasSpace.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace player {

// Maps between canvas units, whose y runs up, and screen pixels, whose y runs down, and finds the
// outermost enabled canvases in drawing order. The scale comes from the root rect's width, or from
// the CanvasScaler (1 without one) when the root has no size. Root and scale are read once, at
// construction, so a CanvasSpace must be made anew after the window or the root rect changes.
CanvasSpace::CanvasSpace(const engine::GameObject& canvasRoot, float screenWidth, float screenHeight)
    : screenHeight_(screenHeight)
{
    const auto* scaler = canvasRoot.GetComponent<engine::ui::CanvasScaler>();
    const auto* rect = canvasRoot.GetComponent<engine::ui::RectTransform>();
    scale_ = scaler ? scaler->ScaleFactor(screenWidth, screenHeight) : 1.0f;
    if (rect && rect->size().x > 0 && rect->size().y > 0) {
        root_ = rect->WorldRect();
        // The root fills the window; its width decides when it was sized for another screen.
        scale_ = screenWidth / root_.width;
    } else {
        root_ = {0, 0, screenWidth / scale_, screenHeight / scale_};
    }
}

// With the root at 0,0, a scale of 2 and a screen 1080 high, canvas point (10, 20) lands at (20,
// 1040). ToCanvas is the exact reverse.
engine::Vector2 CanvasSpace::ToScreen(engine::Vector2 p) const
{
    return {(p.x - root_.x) * scale_, screenHeight_ - (p.y - root_.y) * scale_};
}

engine::Vector2 CanvasSpace::ToCanvas(engine::Vector2 s) const
{
    return {root_.x + s.x / scale_, root_.y + (screenHeight_ - s.y) / scale_};
}

ScreenRect CanvasSpace::ToScreen(const engine::ui::Rect& r) const
{
    // The upper edge is yMax, since it has the smaller y on the screen.
    const engine::Vector2 topLeft = ToScreen(engine::Vector2{r.x, r.yMax()});
    return {topLeft.x, topLeft.y, r.width * scale_, r.height * scale_};
}

namespace {

void Collect(engine::GameObject& object, std::vector<engine::ui::Canvas*>& out)
{
    if (!object.activeSelf() || object.destroyRequested()) return;
    // A disabled canvas isn't taken, but the search goes on below it, so an enabled canvas inside
    // it can count as a root.
    if (auto* canvas = object.GetComponent<engine::ui::Canvas>(); canvas && canvas->enabled()) {
        out.push_back(canvas);
        return; // nested canvases draw with their root
    }
    for (const auto& child : object.children()) Collect(*child, out);
}

} // namespace

std::optional<ScreenRect> ScreenRectOf(const engine::ui::RectTransform& rect, float screenWidth, float screenHeight)
{
    // The top-most canvas above the rect is the one the screen mapping belongs to.
    const engine::GameObject* root = nullptr;
    // The walk doesn't stop at the first canvas; root is overwritten until the outermost one
    // remains.
    for (const engine::GameObject* o = &rect.gameObject(); o; o = o->parent())
        if (o->GetComponent<engine::ui::Canvas>()) root = o;
    if (!root) return std::nullopt;
    return CanvasSpace(*root, screenWidth, screenHeight).ToScreen(rect.WorldRect());
}

std::vector<engine::ui::Canvas*> RootCanvases(const engine::Engine& engine)
{
    std::vector<engine::ui::Canvas*> out;
    for (engine::GameObject* root : engine.RootObjects()) Collect(*root, out);
    // Lower orders come first and so are drawn underneath. The stable sort keeps tree order
    // between canvases with equal orders.
    std::stable_sort(out.begin(), out.end(), [](const auto* a, const auto* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void ApplyScreenSize(const engine::Engine& engine, float screenWidth, float screenHeight)
{
    for (engine::ui::Canvas* canvas : RootCanvases(engine))
        if (auto* scaler = canvas->gameObject().GetComponent<engine::ui::CanvasScaler>())
            scaler->Apply(screenWidth, screenHeight);
}

} // namespace player
