// Showing the rules once.
#include "game/views/combat/RulesCardUI.h"

#include "engine/scene/ReferenceMap.h"
#include "game/managers/TipsSeen.h"

namespace game {

void RulesCardUI::Start()
{
    if (card && TipsSeen::Load().rulesCard) card->SetActive(false);
}

void RulesCardUI::Dismiss_Click()
{
    if (card) card->SetActive(false);
    // The record is loaded again and saved whole, so whatever else it holds is written back as it
    // was and just this mark changes.
    TipsSeen seen = TipsSeen::Load();
    seen.rulesCard = true;
    seen.Save();
}

void RulesCardUI::RemapReferences(const engine::ReferenceMap& map) { map.Remap(card); }

} // namespace game
