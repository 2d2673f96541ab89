#include "engine/scene/SlotTable.h"

#include <limits>

namespace engine {

SlotTable::Slot SlotTable::Take()
{
    if (!free_.empty()) {
        const std::uint32_t index = free_.back();
        free_.pop_back();
        return {index, generations_[index]};
    }
    generations_.push_back(0);
    return {static_cast<std::uint32_t>(generations_.size() - 1), 0};
}

void SlotTable::Give(std::uint32_t index)
{
    // A slot whose generation has run out is never handed out again: a handle from its first
    // holder would match once more.
    if (++generations_[index] != std::numeric_limits<std::uint32_t>::max()) free_.push_back(index);
}

} // namespace engine
