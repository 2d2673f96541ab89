// A small pool of threads with a bounded queue, for calls that must not take the workers the
// game's calls run on: a call that finds the queue full is refused at once instead of waiting.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

class WorkerPool {
public:
    // `threads` run the jobs; at most `queueLimit` more wait for one.
    WorkerPool(int threads, std::size_t queueLimit);
    // Runs the jobs already queued, then joins the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues a job; false (and the job is dropped) when the queue is full or the pool stopping.
    bool TryPost(std::function<void()> job);

    // How many seconds a refused caller is told to wait before trying again.
    int retryAfterSeconds() const { return 1; }

private:
    void Run();

    const std::size_t queueLimit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::size_t busy_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace server
