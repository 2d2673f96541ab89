// Timed sequences: routines told as steps with waits, written as C++20 coroutines.
//
//   Sequence Blink() {
//       light->SetActive(true);
//       co_await WaitForSeconds{1.5f};
//       light->SetActive(false);
//   }
//   StartSequence(Blink());
//
// A sequence does nothing until a component starts it; starting runs the first step at once.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

enum class WaitKind {
    None,
    Seconds,    // resume in the first frame at least N seconds of game time later
    EndOfFrame, // resume after the current frame has been rendered
    NextFrame,  // resume in the sequence step of the next frame
};

class Sequence {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double resumeAt = 0.0;
        long waitFrame = 0; // the frame the wait began in; it never ends in that same frame
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle handle)
        : handle_(handle)
    {
    }
    Sequence(Sequence&& other) noexcept
        : handle_(std::exchange(other.handle_, {}))
    {
    }
    Sequence& operator=(Sequence&& other) noexcept
    {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    // Hands the coroutine over to the scheduler, which then owns it.
    Handle Release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    void Reset()
    {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    Handle handle_;
};

// The game time the scheduler's waits are measured against, and the current frame's number.
double SequenceClockNow();
long SequenceFrameNow();

struct WaitForSeconds {
    float seconds = 0.0f;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept
    {
        h.promise().wait = WaitKind::Seconds;
        h.promise().resumeAt = SequenceClockNow() + static_cast<double>(seconds);
        h.promise().waitFrame = SequenceFrameNow();
    }
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = WaitKind::EndOfFrame; }
    void await_resume() const noexcept {}
};

struct WaitForNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept
    {
        h.promise().wait = WaitKind::NextFrame;
        h.promise().waitFrame = SequenceFrameNow();
    }
    void await_resume() const noexcept {}
};

} // namespace engine
