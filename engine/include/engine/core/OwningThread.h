// The thread an object belongs to: the one that made it. Debug builds check the calls that must
// come from it (a frame, a raise, a backend call, a store session's) and stop the program with the
// call's name when one comes from another thread; release builds check nothing.
#pragma once

#include <thread>

namespace engine {

class OwningThread {
public:
    OwningThread() = default;

    bool isThisThread() const { return std::this_thread::get_id() == id_; }

    void Check([[maybe_unused]] const char* call) const
    {
#ifndef NDEBUG
        if (!isThisThread()) [[unlikely]]
            Fail(call);
#endif
    }

private:
    [[noreturn]] static void Fail(const char* call);

    std::thread::id id_ = std::this_thread::get_id();
};

} // namespace engine
