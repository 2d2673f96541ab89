// The arena's controls follow the match: the setup (arena size, character, start, scale and the
// way back) is there before the fight and goes while it is fought; once the banner is up the
// way back to the title returns. The round's number shows only once there is a round.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class ReferenceMap;
} // namespace engine

namespace prototype {

class MatchPhaseLayout final : public engine::ComponentBase<MatchPhaseLayout> {
public:
    engine::GameObject* computer = nullptr; // the computer's side: shown when the match starts
    engine::GameObject* banner = nullptr;   // the end banner: shown when the match is over
    std::vector<engine::GameObject*> setupControls; // shown only before the match
    std::vector<engine::GameObject*> backControls;  // shown except while the match is fought
    std::vector<engine::GameObject*> roundControls; // shown once the match has started

    bool Fighting() const;

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override { Refresh(); }
    void Update(float) override { Refresh(); }

private:
    void Refresh();
};

} // namespace prototype
