// Which of the arena's controls each phase of the match shows.
#include "scenes/MatchPhaseLayout.h"

#include "engine/scene/ReferenceMap.h"

namespace prototype {

namespace {

// Null entries are skipped, and SetActive runs only on a change, so refreshing every frame is
// cheap.
void ShowAll(const std::vector<engine::GameObject*>& objects, bool show)
{
    for (engine::GameObject* object : objects)
        if (object && object->activeSelf() != show) object->SetActive(show);
}

} // namespace

// Without a computer the match counts as not started; without a banner, as not over.
bool MatchPhaseLayout::Fighting() const
{
    const bool started = computer && computer->activeSelf();
    const bool over = banner && banner->activeSelf();
    return started && !over;
}

void MatchPhaseLayout::Refresh()
{
    const bool started = computer && computer->activeSelf();
    ShowAll(setupControls, !started);
    // Once the banner joins the active computer side, Fighting() turns false while started stays
    // true: back controls return, setup stays hidden.
    ShowAll(backControls, !Fighting());
    ShowAll(roundControls, started);
}

void MatchPhaseLayout::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(computer);
    map.Remap(banner);
    // By reference, so Remap gets the stored pointer, not a copy.
    for (engine::GameObject*& object : setupControls) map.Remap(object);
    for (engine::GameObject*& object : backControls) map.Remap(object);
    for (engine::GameObject*& object : roundControls) map.Remap(object);
}

} // namespace prototype
