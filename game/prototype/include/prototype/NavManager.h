// A pager over a fixed list of panels: one shown at a time, forward and back with wrap-around.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace prototype {

class NavManager final : public engine::ComponentBase<NavManager> {
public:
    int index = 0; // step counter, never wrapped: may pass the panel count or fall below 0
    engine::GameObject* currentPanel = nullptr;
    std::vector<engine::GameObject*> panels;

    // Shows panels[_index] in place of the current panel; a position outside the list changes
    // nothing. Does not touch the field `index`.
    void SetActivePanel(int _index);
    void NextPanel();
    void PrevPanel();

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;

private:
    // Shows the panel the step counter lands on, wrapped into the list.
    void ShowStep();
};

} // namespace prototype
