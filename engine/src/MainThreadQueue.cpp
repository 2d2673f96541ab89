/*
 * Collects callbacks under a lock and runs them in posting order when drained.
 */
#include "engine/core/MainThreadQueue.h"

namespace engine {

void MainThreadQueue::Post(Callback callback)
{
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(callback));
}

void MainThreadQueue::Drain()
{
    std::vector<Callback> batch;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so callbacks run unlocked; what they post waits for the next Drain.
        batch.swap(queue_);
    }
    for (auto& callback : batch) callback();
}

std::size_t MainThreadQueue::pending() const
{
    std::lock_guard lock(mutex_);
    return queue_.size();
}

} // namespace engine
