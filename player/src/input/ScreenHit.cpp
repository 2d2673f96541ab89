// Hit testing across canvases in screen pixels.
#include "input/ScreenHit.h"

#include <cstring>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/ScrollRect.h"
#include "player/render/CanvasSpace.h"

namespace player {
namespace {

// Finds what lies under a screen point across all canvases, and looks up shown objects by name.
// HitAtScreen gathers the enabled raycasters in tree order, converts the point into the units of
// each one's outermost canvas, and keeps the hit with the highest sorting order. The resulting
// ScreenHit carries the raycaster and the converted point together, so its button() can repeat the
// query in the same units. An inactive or destroy-requested object hides its whole subtree from
// both searches.
void CollectRaycasters(const engine::GameObject& object, std::vector<const engine::ui::GraphicRaycaster*>& out)
{
    if (!object.activeSelf() || object.destroyRequested()) return;
    for (const auto* r : object.GetComponents<engine::ui::GraphicRaycaster>())
        if (r->enabled()) out.push_back(r);
    for (const auto& child : object.children()) CollectRaycasters(*child, out);
}

// The root canvas a raycaster's object draws with: its top-most ancestor that holds a canvas.
const engine::GameObject& DrawingRoot(const engine::GameObject& object)
{
    // Climbs to the very top without stopping at the first canvas, so a nested canvas is measured
    // with the same mapping it is drawn with.
    const engine::GameObject* root = &object;
    for (const engine::GameObject* o = &object; o; o = o->parent())
        if (o->GetComponent<engine::ui::Canvas>()) root = o;
    return *root;
}

engine::GameObject* FindIn(engine::GameObject& object, const char* name)
{
    if (!object.activeSelf() || object.destroyRequested()) return nullptr;
    if (object.name() == name) return &object;
    for (const auto& child : object.children())
        if (engine::GameObject* found = FindIn(*child, name)) return found;
    return nullptr;
}

} // namespace

engine::ui::Button* ScreenHit::button() const { return raycaster ? raycaster->Raycast(canvasPoint) : nullptr; }

engine::ui::ScrollRect* ScreenHit::scrollView() const
{
    // Starts at the hit object itself and returns the nearest view, so an inner scroll view wins
    // over an outer one.
    for (engine::GameObject* o = object; o; o = o->parent())
        if (auto* view = o->GetComponent<engine::ui::ScrollRect>()) return view;
    return nullptr;
}

ScreenHit HitAtScreen(const engine::Engine& engine, engine::Vector2 screenPoint, float screenWidth, float screenHeight)
{
    std::vector<const engine::ui::GraphicRaycaster*> raycasters;
    for (const engine::GameObject* root : engine.RootObjects()) CollectRaycasters(*root, raycasters);
    ScreenHit best;
    // Has no meaning until best.object is set; the first hit is taken whatever its order, even a
    // negative one.
    int bestOrder = 0;
    for (const auto* r : raycasters) {
        const CanvasSpace space(DrawingRoot(r->gameObject()), screenWidth, screenHeight);
        const engine::Vector2 p = space.ToCanvas(screenPoint);
        engine::GameObject* hit = r->RaycastObject(p);
        // Equal orders: the canvas later in the tree is drawn later, on top.
        if (hit && (!best.object || r->sortingOrder() >= bestOrder)) {
            // With hits of order 0, 5 and 5 in tree order, the third is kept.
            best = {hit, r, p, space.pixelsPerUnit()};
            bestOrder = r->sortingOrder();
        }
    }
    return best;
}

engine::GameObject* FindShownByName(const engine::Engine& engine, const char* name)
{
    for (engine::GameObject* root : engine.RootObjects())
        if (engine::GameObject* found = FindIn(*root, name)) return found;
    return nullptr;
}

} // namespace player
