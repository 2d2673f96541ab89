// Each engine's own instance of every channel the game declares as a static.
//
// A channel face (a static the game names, such as a manager's login channel) draws a number
// once; each engine keeps that channel's subscribers in its slot of that number. So two engines
// in one process never hear each other, a raise calls only its own engine's subscribers, and the
// subscribers' lists go with their engine.
//
// Only the thread that made the engine touches its slots (checked in debug builds).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/OwningThread.h"

namespace engine {

class Component;

class ChannelSlots {
public:
    // A number for one more channel face; from any thread, at static initialisation too.
    static std::size_t Draw();

    // This engine's instance of the channel with that number, made on first use.
    template <class Channel>
    Channel& At(std::size_t number)
    {
        owner_.Check("a channel of an engine");
        if (number < slots_.size() && slots_[number]) [[likely]]
            return *static_cast<Channel*>(slots_[number].get());
        return Make<Channel>(number);
    }
    // The same instance, shared with whoever must reach it after the engine is gone (a
    // subscription's connection).
    template <class Channel>
    std::shared_ptr<Channel> Share(std::size_t number)
    {
        At<Channel>(number);
        return std::static_pointer_cast<Channel>(slots_[number]);
    }

private:
    template <class Channel>
    [[gnu::noinline]] Channel& Make(std::size_t number)
    {
        if (number >= slots_.size()) slots_.resize(number + 1);
        auto made = std::make_shared<Channel>();
        Channel& channel = *made;
        slots_[number] = std::move(made);
        return channel;
    }

    std::vector<std::shared_ptr<void>> slots_;
    OwningThread owner_;
};

namespace channel_detail {
// The channels of the engine current on this thread, kept beside it by the engine, so that a
// raise reaches them without a call.
inline thread_local ChannelSlots* t_current = nullptr;
} // namespace channel_detail

// The channels of the engine current on this thread (see Engine::Current); null with none.
inline ChannelSlots* CurrentChannels() { return channel_detail::t_current; }
// The channels of the engine the component's object lives in; for a template's component (in no
// engine), those of the current one, or null with none.
ChannelSlots* ChannelsOf(const Component& component);

} // namespace engine
