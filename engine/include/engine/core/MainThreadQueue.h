// Callbacks posted from any thread, run on the main thread during the next frame.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    using Callback = std::function<void()>;

    // Safe from any thread. Callbacks run in the order they were posted.
    void Post(Callback callback);
    // Runs what was posted before this call; callbacks posted while draining wait a frame.
    void Drain();
    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<Callback> queue_;
};

// A poster that outlives its engine: posting after the engine is gone drops the callback.
class MainThreadPoster {
public:
    MainThreadPoster() = default;
    explicit MainThreadPoster(std::weak_ptr<MainThreadQueue> queue)
        : queue_(std::move(queue))
    {
    }
    bool Post(MainThreadQueue::Callback callback) const
    {
        if (auto q = queue_.lock()) {
            q->Post(std::move(callback));
            return true;
        }
        return false;
    }
    // Whether posts land in this queue (never in one that is gone).
    bool Reaches(const MainThreadQueue& queue) const { return queue_.lock().get() == &queue; }

private:
    std::weak_ptr<MainThreadQueue> queue_;
};

} // namespace engine
