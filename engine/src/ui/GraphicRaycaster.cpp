/*
 * Finds what a tap at a canvas point hits. Each raycaster searches its own canvas for the top-most
 * object, TopRaycaster picks the winner among the canvases, and Raycast then climbs from the hit
 * to the button that should get the tap. Nothing is cached, so each query walks the tree as it
 * stands.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

// What the groups from the top down to the current object allow; carried along so that Search
// needn't climb the parents at every object.
struct GroupState {
    bool blocks = true;
    bool interactive = true;
};

// Works on a copy, so one object's groups don't affect its siblings. A flag that has turned false
// stays false further down.
GroupState WithOwnGroups(GroupState state, const GameObject& object)
{
    for (const CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        state.blocks = state.blocks && g->blocksRaycasts;
        state.interactive = state.interactive && g->interactable;
    }
    return state;
}

Button* EnabledButton(const GameObject& object)
{
    for (Button* b : object.GetComponents<Button>())
        if (b->enabled()) return b;
    return nullptr;
}

bool CatchesTaps(const GameObject& object, bool interactive)
{
    // A button catches taps without any graphic, but only while its groups allow interaction. A
    // raycast target catches them regardless, so a greyed-out button with such a graphic still
    // covers what lies beneath.
    if (interactive && EnabledButton(object)) return true;
    for (const Graphic* g : object.GetComponents<Graphic>())
        if (g->enabled() && g->raycastTarget) return true;
    return false;
}

// Pre-order is drawing order, so the last hit found is the top-most.
void Search(const GameObject& object, GroupState state, Vector2 point, bool isRoot, GameObject*& best)
{
    if (!object.activeSelf() || object.destroyRequested()) return;
    // A nested canvas with its own hit tester answers for itself.
    if (!isRoot && object.GetComponent<GraphicRaycaster>()) return;
    state = WithOwnGroups(state, object);
    // Everything below inherits the refusal, so the whole subtree is skipped.
    if (!state.blocks) return;
    if (const auto* rect = object.GetComponent<RectTransform>();
        rect && rect->WorldRect().Contains(point) && CatchesTaps(object, state.interactive))
        best = const_cast<GameObject*>(&object);
    // Children are searched even when the point misses this rectangle, as they may reach outside
    // it.
    for (const auto& child : object.children()) Search(*child, state, point, false, best);
}

void CollectRaycasters(const GameObject& object, std::vector<const GraphicRaycaster*>& out)
{
    if (!object.activeSelf() || object.destroyRequested()) return;
    // A disabled raycaster is left out, but the search goes on below it for nested ones.
    for (const GraphicRaycaster* r : object.GetComponents<GraphicRaycaster>())
        if (r->enabled()) out.push_back(r);
    for (const auto& child : object.children()) CollectRaycasters(*child, out);
}

} // namespace

GameObject* GraphicRaycaster::RaycastObject(Vector2 canvasPoint) const
{
    if (!isActiveAndEnabled()) return nullptr;
    const GameObject& root = gameObject();
    GroupState inherited;
    // Search starts at the canvas, so groups above it have to be counted here.
    if (const GameObject* up = root.parent()) {
        inherited.blocks = CanvasGroup::GroupsBlockRaycasts(*up);
        inherited.interactive = CanvasGroup::GroupsAllowInteraction(*up);
    }
    GameObject* best = nullptr;
    Search(root, inherited, canvasPoint, true, best);
    return best;
}

Button* GraphicRaycaster::Raycast(Vector2 canvasPoint) const
{
    GameObject* hit = RaycastObject(canvasPoint);
    // The tap belongs to the nearest button at or above the hit, on this canvas.
    for (GameObject* o = hit; o; o = o->parent()) {
        // The nearest enabled button settles it: if its groups refuse, the tap is lost and doesn't
        // pass to a button further up.
        if (Button* b = EnabledButton(*o)) return CanvasGroup::GroupsAllowInteraction(*o) ? b : nullptr;
        // Tested after the button check, so a button on the canvas object itself still counts.
        if (o == &gameObject()) break;
    }
    return nullptr;
}

int GraphicRaycaster::sortingOrder() const
{
    const Canvas* canvas = gameObject().GetComponent<Canvas>();
    return canvas ? canvas->sortingOrder : 0;
}

namespace {

// Only canvases that are actually hit compete. With orders 0, 5 and 5 all hit, the third wins.
const GraphicRaycaster* TopRaycaster(const Engine& engine, Vector2 point, GameObject** hitOut)
{
    std::vector<const GraphicRaycaster*> raycasters;
    for (const GameObject* root : engine.RootObjects()) CollectRaycasters(*root, raycasters);
    const GraphicRaycaster* top = nullptr;
    GameObject* topHit = nullptr;
    for (const GraphicRaycaster* r : raycasters) {
        GameObject* hit = r->RaycastObject(point);
        // Equal orders: the canvas later in the tree is drawn later.
        if (hit && (!top || r->sortingOrder() >= top->sortingOrder())) {
            top = r;
            topHit = hit;
        }
    }
    // Callers that need just the raycaster pass null.
    if (hitOut) *hitOut = topHit;
    return top;
}

} // namespace

GameObject* GraphicRaycaster::RaycastAllObject(const Engine& engine, Vector2 canvasPoint)
{
    GameObject* hit = nullptr;
    TopRaycaster(engine, canvasPoint, &hit);
    return hit;
}

Button* GraphicRaycaster::RaycastAll(const Engine& engine, Vector2 canvasPoint)
{
    const GraphicRaycaster* top = TopRaycaster(engine, canvasPoint, nullptr);
    // Only the top canvas is asked, so a plain graphic there keeps the tap from buttons on the
    // canvases below.
    return top ? top->Raycast(canvasPoint) : nullptr;
}

} // namespace engine::ui
