/*
 * Drives the UI from outside with taps and drags, aimed by object path or by canvas point. A tap
 * passes back what the button's Click returns. A drag goes to the nearest scroll view at or above
 * the object, which is kept by handle between calls, so Drag and EndDrag need no target.
 */
#include "engine/ui/UiInput.h"

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/ScrollRect.h"

namespace engine::ui {
namespace {

ScrollRect* ScrollRectAtOrAbove(GameObject* object)
{
    // The innermost scroll view wins when they are nested. A null object gives null, which
    // BeginDragOn refuses.
    for (GameObject* o = object; o; o = o->parent())
        if (auto* view = o->GetComponent<ScrollRect>()) return view;
    return nullptr;
}

} // namespace

bool UiInput::TapPath(std::string_view path)
{
    GameObject* object = engine_.Find(path);
    if (!object) return false;
    Button* button = object->GetComponent<Button>();
    return button && button->Click();
}

Button* UiInput::ButtonAt(Vector2 canvasPoint) const { return GraphicRaycaster::RaycastAll(engine_, canvasPoint); }

bool UiInput::TapAt(Vector2 canvasPoint)
{
    Button* button = ButtonAt(canvasPoint);
    return button && button->Click();
}

bool UiInput::BeginDragOn(ScrollRect* view)
{
    // Ends the previous drag even if the new view is then refused, so one view at most is held.
    EndDrag();
    if (!view || !view->isActiveAndEnabled()) return false;
    view->OnBeginDrag();
    // OnBeginDrag returns nothing and may decline, for instance without live content, so its state
    // is asked afterwards.
    if (!view->dragging()) return false;
    dragged_ = Handle<ScrollRect>(view);
    return true;
}

bool UiInput::BeginDrag(std::string_view path) { return BeginDragOn(ScrollRectAtOrAbove(engine_.Find(path))); }

bool UiInput::BeginDragAt(Vector2 canvasPoint)
{
    return BeginDragOn(ScrollRectAtOrAbove(GraphicRaycaster::RaycastAllObject(engine_, canvasPoint)));
}

void UiInput::Drag(Vector2 delta)
{
    if (ScrollRect* view = dragged_.Get()) view->OnDrag(delta);
}

void UiInput::EndDrag()
{
    if (ScrollRect* view = dragged_.Get()) view->OnEndDrag();
    dragged_ = Handle<ScrollRect>();
}

bool UiInput::dragging() const
{
    const ScrollRect* view = dragged_.Get();
    // The view can drop the drag by itself, as when its content is gone, so a live handle alone is
    // not enough.
    return view && view->dragging();
}

} // namespace engine::ui
