// The prototype arena's round clock and round counter. The clock is only a display: rounds
// resolve on the match driver's own wait, not when the clock runs out.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Label.h"

namespace prototype {

class RoundTimer final : public engine::ComponentBase<RoundTimer> {
public:
    static constexpr float STARTING_TIME = 15.0f;

    int roundCount = 0;        // the current round; 0 before the first
    float currentTime = 0.0f;  // seconds left on the clock
    float startingTime = STARTING_TIME;
    engine::ui::Label* roundTimer = nullptr;
    engine::ui::Label* roundCounter = nullptr;

    // A whole number as the labels show it, rounded half away from zero and never "-0".
    static std::string WholeNumber(double value);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Update(float deltaTime) override;
};

} // namespace prototype
