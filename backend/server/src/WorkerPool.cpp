// Jobs run in the order they came; a job's exception is its own (route handlers catch theirs).
#include "server/WorkerPool.h"

#include <algorithm>

namespace server {

WorkerPool::WorkerPool(int threads, std::size_t queueLimit)
    : queueLimit_(queueLimit)
{
    for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { Run(); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) thread.join();
}

bool WorkerPool::TryPost(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex_);
        // A job waits only when every thread is busy; the limit counts the waiting ones.
        const std::size_t idle = threads_.size() > busy_ ? threads_.size() - busy_ : 0;
        if (stopping_ || queue_.size() >= queueLimit_ + idle) return false;
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void WorkerPool::Run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        auto job = std::move(queue_.front());
        queue_.pop_front();
        ++busy_;
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
        --busy_;
    }
}

} // namespace server
