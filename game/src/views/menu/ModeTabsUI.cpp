// Marking the selected mode tab.
#include "game/views/menu/ModeTabsUI.h"

#include "engine/scene/ReferenceMap.h"

namespace game {

namespace {

constexpr engine::Color LIT{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color DIMMED{0.5f, 0.52f, 0.6f, 1.0f};

void Mark(ModeTabsUI::Tab& tab, bool selected)
{
    if (tab.face) tab.face->color = selected ? LIT : DIMMED;
    if (tab.marker && tab.marker->activeSelf() != selected) tab.marker->SetActive(selected);
}

} // namespace

void ModeTabsUI::Refresh()
{
    // The tabs keep no selection of their own: it is read from the photo carousel, so Refresh has
    // to run after the carousels are switched. Without a photo carousel, combat is marked.
    const bool photoSelected = photo.carousel && photo.carousel->activeSelf();
    Mark(combat, !photoSelected);
    Mark(photo, photoSelected);
}

void ModeTabsUI::RemapReferences(const engine::ReferenceMap& map)
{
    for (Tab* tab : {&combat, &photo}) {
        map.Remap(tab->face);
        map.Remap(tab->marker);
        map.Remap(tab->carousel);
    }
}

} // namespace game
