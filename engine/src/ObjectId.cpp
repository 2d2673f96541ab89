/*
 * Hands out process-wide unique ids, counting up from 1.
 */
#include "engine/scene/ObjectId.h"

#include <atomic>

namespace engine {

ObjectId NextObjectId()
{
    static std::atomic<ObjectId> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace engine
