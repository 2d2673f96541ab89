// Counts the clock down each frame until it reaches 0, where the label keeps its last text.
#include "prototype/RoundTimer.h"

#include <cmath>
#include <string>

#include "engine/scene/ReferenceMap.h"

namespace prototype {

std::string RoundTimer::WholeNumber(double value) { return std::to_string(std::lround(value)); }

void RoundTimer::Update(float deltaTime)
{
    if (currentTime <= 0.0f) return;
    currentTime -= deltaTime;
    if (roundTimer) roundTimer->text = WholeNumber(currentTime);
}

void RoundTimer::RemapReferences(const engine::ReferenceMap& map)
{
    map.Remap(roundTimer);
    map.Remap(roundCounter);
}

} // namespace prototype
