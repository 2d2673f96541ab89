// Announcing the rounds.
#include "game/views/combat/RoundAnnouncerUI.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/ReferenceMap.h"
#include "game/combat/CombatControl.h"

namespace game {

std::string RoundAnnouncerUI::RoundText(int _round) { return "ROUND " + std::to_string(_round); }

void RoundAnnouncerUI::Start()
{
    connections_.Add(CombatControl::TimerTic_Event.Connect<&RoundAnnouncerUI::CombatControl_TimerTic_Event>(this),
        CombatControl::RoundResult_Event.Connect<&RoundAnnouncerUI::CombatControl_RoundResult_Event>(this));
    if (label) label->gameObject().SetActive(false);
}

void RoundAnnouncerUI::Show(const std::string& text)
{
    if (!label) return;
    label->text = text;
    label->gameObject().SetActive(true);
}

void RoundAnnouncerUI::CombatControl_TimerTic_Event(const Payload* obj)
{
    (void)obj;
    // Only the first tick after a result announces a round; the later ticks of the same countdown
    // stop here.
    if (!roundPending_) return;
    roundPending_ = false;
    Show(RoundText(++round_));
    shownFor_ = 0.0f;
}

void RoundAnnouncerUI::CombatControl_RoundResult_Event(const Payload* obj)
{
    (void)obj;
    roundPending_ = true;
    // A negative time means nothing is on show, and Update returns at once until the next
    // announcement sets it to zero.
    shownFor_ = -1.0f;
    if (label) label->gameObject().SetActive(false);
}

void RoundAnnouncerUI::Update(float deltaTime)
{
    if (shownFor_ < 0.0f) return;
    // Read before the time is added, so the second text is set just on the frame that crosses
    // ROUND_SECONDS and not on each frame after it.
    const bool calledRound = shownFor_ < ROUND_SECONDS;
    shownFor_ += deltaTime;
    if (calledRound && shownFor_ >= ROUND_SECONDS) Show(FIGHT_TEXT);
    // A frame long enough to pass both limits sets the second text and hides the label in the same
    // call.
    if (shownFor_ >= ROUND_SECONDS + FIGHT_SECONDS) {
        shownFor_ = -1.0f;
        if (label) label->gameObject().SetActive(false);
    }
}

void RoundAnnouncerUI::RemapReferences(const engine::ReferenceMap& map) { map.Remap(label); }

} // namespace game
