// The hit tester of a canvas: which button a tap at a canvas point reaches.
//
// What is drawn later lies on top: a later sibling over an earlier one, a child over its
// parent, a canvas of higher sorting order over a lower one. The top-most object under the
// point that takes taps (a usable button, or a graphic marked as a raycast target) catches
// the tap; a graphic passes it to the button it belongs to (itself or its nearest parent),
// and one that belongs to no button swallows it, so a panel shields what lies beneath.
// Subtrees under a canvas group that lets raycasts through are not hit at all; buttons under
// a group that is not interactable do not catch taps (their graphics still shield).
#pragma once

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine::ui {

class Button;

class GraphicRaycaster final : public ComponentBase<GraphicRaycaster> {
public:
    // The top-most object of this canvas that catches a tap at the point; null when none.
    GameObject* RaycastObject(Vector2 canvasPoint) const;
    // The button a tap at the point reaches on this canvas; null when none.
    Button* Raycast(Vector2 canvasPoint) const;
    // The sorting order of the canvas on this object; 0 without one.
    int sortingOrder() const;

    // Over every active raycaster in the engine's world.
    static GameObject* RaycastAllObject(const Engine& engine, Vector2 canvasPoint);
    static Button* RaycastAll(const Engine& engine, Vector2 canvasPoint);
};

} // namespace engine::ui
