// Calls each round as its countdown starts: "ROUND N", then "FIGHT!", each for a moment in the
// middle of the screen, gone before the verdict.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Label.h"
#include "game/common/CustomEvent.h"
#include "game/common/SubscribingComponent.h"

namespace game {

class RoundAnnouncerUI final : public engine::ComponentBase<RoundAnnouncerUI, SubscribingComponent> {
public:
    static constexpr const char* FIGHT_TEXT = "FIGHT!";
    // Game seconds "ROUND N" shows, then "FIGHT!".
    static constexpr float ROUND_SECONDS = 0.9f;
    static constexpr float FIGHT_SECONDS = 0.7f;

    engine::ui::Label* label = nullptr;

    static std::string RoundText(int _round);

    // Payload: element 0 the seconds left; the first tick of a round announces it.
    void CombatControl_TimerTic_Event(const Payload* obj);
    // A round was decided: the next tick starts the next one.
    void CombatControl_RoundResult_Event(const Payload* obj);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;
    void Update(float deltaTime) override;

private:
    void Show(const std::string& text);

    bool roundPending_ = true;
    int round_ = 0;
    float shownFor_ = -1.0f; // negative: nothing announced
};

} // namespace game
