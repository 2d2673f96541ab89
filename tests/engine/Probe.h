// A component that writes each lifecycle call it receives to a shared journal, for tests
// that check which calls arrive and in what order.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace enginetest {

using Journal = std::vector<std::string>;

class Probe : public engine::ComponentBase<Probe> {
public:
    Journal* journal = nullptr;
    std::string tag;

    Probe() = default;
    Probe(Journal& j, std::string t)
        : journal(&j)
        , tag(std::move(t))
    {
    }

    int updates = 0;
    int fixedUpdates = 0;
    float lastDeltaTime = 0.0f;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update(float deltaTime) override
    {
        ++updates;
        lastDeltaTime = deltaTime;
        Note("Update");
    }
    // Counted, not written: fixed steps fall due at their own pace.
    void FixedUpdate(float) override { ++fixedUpdates; }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Note(const std::string& what)
    {
        if (journal) journal->push_back(tag + "." + what);
    }
};

// A new object (under parent, when given) with a probe that writes under the object's name.
inline engine::GameObject& ProbedObject(Journal& journal, const std::string& name, engine::GameObject* parent = nullptr)
{
    auto& object = engine::GameObject::Create(name, parent);
    object.AddComponent<Probe>(journal, name);
    return object;
}

// The journal's entries that start with prefix, in order.
inline Journal Only(const Journal& journal, const std::string& prefix)
{
    Journal out;
    for (const auto& line : journal)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

} // namespace enginetest
