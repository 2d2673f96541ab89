// The pager. An empty list pages nowhere: the steps still count, but nothing is hidden or shown,
// so a scene without panels keeps whatever it shows.
#include "prototype/NavManager.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/ReferenceMap.h"

namespace prototype {

void NavManager::Start()
{
    if (panels.empty()) {
        engine::Debug::LogWarning("NavManager on '" + gameObject().Path() + "' has no panels to page through");
        return;
    }
    SetActivePanel(0);
}

void NavManager::SetActivePanel(int _index)
{
    if (_index < 0 || static_cast<std::size_t>(_index) >= panels.size()) return;
    if (currentPanel) currentPanel->SetActive(false);
    currentPanel = panels[static_cast<std::size_t>(_index)];
    if (currentPanel) currentPanel->SetActive(true);
}

void NavManager::NextPanel()
{
    ++index;
    ShowStep();
}

void NavManager::PrevPanel()
{
    --index;
    ShowStep();
}

void NavManager::ShowStep()
{
    const int n = static_cast<int>(panels.size());
    if (n == 0) return;
    const int wrapped = ((index % n) + n) % n; // the remainder that is never negative
    SetActivePanel(wrapped);
}

void NavManager::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(currentPanel);
    for (auto& panel : panels) map.Remap(panel);
}

} // namespace prototype
