// The UI probe.
#include "autoplay/UiProbe.h"

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace autoplay {

// Answers what a player could see or press at a path, and says in words why not. Each path is
// looked up afresh, so no state is kept, and a missing object counts as not shown. Usable builds
// on Shown, and DescribeUsability turns to DescribeVisibility before it looks at the button.
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

bool Shown(const engine::Engine& engine, std::string_view path) { return Shown(engine.Find(path)); }

bool Usable(const engine::GameObject* object)
{
    const auto* button = Shown(object) ? object->GetComponent<engine::ui::Button>() : nullptr;
    return button && button->IsInteractable();
}

bool Usable(const engine::Engine& engine, std::string_view path) { return Usable(engine.Find(path)); }

// An empty string means no object, no label or an empty label. Visibility is not checked, so a
// hidden label's text is still returned.
std::string Text(const engine::Engine& engine, std::string_view path)
{
    const engine::GameObject* object = engine.Find(path);
    const auto* label = object ? object->GetComponent<engine::ui::Label>() : nullptr;
    return label ? label->text : std::string();
}

std::string DescribeVisibility(const engine::Engine& engine, std::string_view path)
{
    const engine::GameObject* object = engine.Find(path);
    if (!object) return "there is no object at " + std::string(path);
    if (object->activeInHierarchy()) return "it is shown";
    // Walks from the object upwards, so the nearest inactive ancestor is the one named.
    for (const engine::GameObject* o = object; o; o = o->parent())
        if (!o->activeSelf()) return o == object ? "it is hidden" : "it is hidden because " + o->Path() + " is hidden";
    return "it is hidden";
}

std::string DescribeUsability(const engine::Engine& engine, std::string_view path)
{
    const engine::GameObject* object = engine.Find(path);
    if (!Shown(object)) return DescribeVisibility(engine, path);
    const auto* button = object->GetComponent<engine::ui::Button>();
    if (!button) return "the object has no button";
    if (button->IsInteractable()) return "it is usable";
    if (!button->interactable) return "its button is not interactable";
    if (!button->isActiveAndEnabled()) return "its button is disabled";
    // Reached by elimination, once the button's own flags have been ruled out.
    return "a canvas group above it blocks interaction";
}

} // namespace autoplay
