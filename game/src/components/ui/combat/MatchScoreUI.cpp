// Counting the rounds for the result panel.
#include "game/components/ui/combat/MatchScoreUI.h"

#include <fmt/format.h>

#include "engine/scene/ReferenceMap.h"
#include "game/combat/CombatControl.h"

namespace game {

std::string MatchScoreUI::ScoreText(int won, int lost) { return fmt::format("Rounds won: {0}   Rounds lost: {1}", won, lost); }

void MatchScoreUI::Start()
{
    // Written once before any round, so the label does not keep its builder's text.
    if (scoreLabel) scoreLabel->text = ScoreText(won_, lost_);
    connections_.Add(CombatControl::RoundResult_Event.Connect<&MatchScoreUI::CombatControl_RoundResult_Event>(this));
}

void MatchScoreUI::CombatControl_RoundResult_Event(const Payload* obj)
{
    const auto round = CombatControl::RoundResult_Event.Read(obj);
    if (!round) return;
    // A round is either won or lost here, with no draw. After two wins and a loss the text reads
    // "Rounds won: 2   Rounds lost: 1". The counts go on even without a label.
    if (round.get<2>()) ++won_;
    else ++lost_;
    if (scoreLabel) scoreLabel->text = ScoreText(won_, lost_);
}

void MatchScoreUI::RemapReferences(const engine::ReferenceMap& map) { map.Remap(scoreLabel); }

} // namespace game
