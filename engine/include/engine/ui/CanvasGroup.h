// Fades and locks a whole subtree of UI at once: alpha multiplies down the tree, and a group
// that is not interactable or does not block raycasts takes its buttons out of play.
#pragma once

#include "engine/scene/Component.h"

namespace engine::ui {

class CanvasGroup final : public ComponentBase<CanvasGroup> {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    // The product of the alphas of every enabled group on the object and its parents.
    static float EffectiveAlpha(const GameObject& object);
    // False when an enabled group on the object or a parent is not interactable.
    static bool GroupsAllowInteraction(const GameObject& object);
    // False when an enabled group on the object or a parent lets raycasts through.
    static bool GroupsBlockRaycasts(const GameObject& object);
};

} // namespace engine::ui
