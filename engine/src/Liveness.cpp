/*
 * Tracks which registered ids are still alive in one process-wide set guarded by a mutex.
 */
#include <atomic>
#include <mutex>
#include <unordered_set>

#include "engine/scene/Handle.h"

namespace engine::liveness {
namespace {
std::atomic<ObjectId> g_next{1};
std::mutex g_mutex;
std::unordered_set<ObjectId>& Live()
{
    // Built on first use, so registering during static initialisation finds it ready.
    static std::unordered_set<ObjectId> live;
    return live;
}
} // namespace

ObjectId Register()
{
    // Relaxed order is enough for unique numbers; the mutex orders the set.
    const ObjectId id = g_next.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard lock(g_mutex);
    Live().insert(id);
    return id;
}

void Unregister(ObjectId id)
{
    std::lock_guard lock(g_mutex);
    Live().erase(id);
}

bool IsAlive(ObjectId id)
{
    std::lock_guard lock(g_mutex);
    return Live().contains(id);
}

} // namespace engine::liveness
