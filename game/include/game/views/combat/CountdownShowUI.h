// Shows the round's countdown, and what it counts, only while a countdown runs. Once a round is
// decided the counter would sit at its last "0" through the round's presentation and, after
// the last round, under the result: it goes when the round is decided and comes back with the
// next round's first tick. The counter's text stays the round engine's.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/common/Payload.h"
#include "game/common/SubscribingComponent.h"

namespace engine {
class ReferenceMap;
} // namespace engine

namespace game {

class CountdownShowUI final : public engine::ComponentBase<CountdownShowUI, SubscribingComponent> {
public:
    // The counter and its caption: shown while a countdown runs.
    std::vector<engine::GameObject*> shownWhileCounting;

    // Payload: element 0 the seconds left. A tick means a countdown runs.
    void CombatControl_TimerTic_Event(const Payload* obj);
    // A round was decided: nothing is counted until the next round's first tick.
    void CombatControl_RoundResult_Event(const Payload* obj);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;

private:
    void Show(bool _show);
};

} // namespace game
