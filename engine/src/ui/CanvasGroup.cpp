/*
 * Combines the enabled canvas groups on an object and all its ancestors. Alphas multiply, while a
 * single refusing group is enough to switch off interaction or raycasts.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/GameObject.h"

namespace engine::ui {
namespace {

template <class Pred>
bool AnyEnabledGroup(const GameObject& object, Pred pred)
{
    for (const GameObject* o = &object; o; o = o->parent())
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->enabled() && pred(*g)) return true;
    return false;
}

} // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object)
{
    float alpha = 1.0f;
    for (const GameObject* o = &object; o; o = o->parent())
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->enabled()) alpha *= g->alpha;
    return alpha;
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject& object)
{
    // Asked in the negative so that an object without any group is allowed.
    return !AnyEnabledGroup(object, [](const CanvasGroup& g) { return !g.interactable; });
}

bool CanvasGroup::GroupsBlockRaycasts(const GameObject& object)
{
    return !AnyEnabledGroup(object, [](const CanvasGroup& g) { return !g.blocksRaycasts; });
}

} // namespace engine::ui
