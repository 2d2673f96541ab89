// Finding the scene's camera and light for the host's 3D pass.
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceMap.h"
#include "engine/ui/RectTransform.h"

namespace engine::render {
namespace {

// Searches depth first, an object before its children, and returns the first accepted component.
// An object that is off or being destroyed hides its whole subtree, so checking activeSelf at each
// level from the root covers the parents too.
template <class T, class Pred>
T* FirstActive(const GameObject& object, const Pred& accept)
{
    if (!object.activeSelf() || object.destroyRequested()) return nullptr;
    for (T* c : object.GetComponents<T>())
        if (c->isActiveAndEnabled() && accept(*c)) return c;
    for (const auto& child : object.children())
        if (T* found = FirstActive<T>(*child, accept)) return found;
    return nullptr;
}

} // namespace

// A camera needs its own isActive flag as well as being enabled on a visible object. With several
// candidates, the first in tree order wins.
Camera* Camera::FindActive(const Engine& engine)
{
    for (const GameObject* root : engine.RootObjects())
        if (Camera* c = FirstActive<Camera>(*root, [](const Camera& cam) { return cam.isActive; })) return c;
    return nullptr;
}

void Camera::RemapReferences(const ReferenceMap& map) { map.Remap(frame); }

DirectionalLight* DirectionalLight::FindActive(const Engine& engine)
{
    // Unlike cameras, lights have no further condition, so the first enabled one in tree order is
    // taken.
    for (const GameObject* root : engine.RootObjects())
        if (auto* l = FirstActive<DirectionalLight>(*root, [](const DirectionalLight&) { return true; })) return l;
    return nullptr;
}

} // namespace engine::render
