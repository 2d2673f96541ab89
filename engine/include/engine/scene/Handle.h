// A reference kept across frames: it resolves to null once its object or component is gone.
//
// Every object and component gets a process-wide id that is never reused, so a handle can
// not mistake a new object at the same address for the one it was made from.
#pragma once

#include <cstdint>

namespace engine {

using ObjectId = std::uint64_t;

namespace liveness {
ObjectId Register();
void Unregister(ObjectId id);
bool IsAlive(ObjectId id);
} // namespace liveness

template <class T>
class Handle {
public:
    Handle() = default;
    explicit Handle(T* target)
        : target_(target)
        , id_(target ? target->instanceId() : 0)
    {
    }

    T* Get() const { return (target_ && liveness::IsAlive(id_)) ? target_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    ObjectId id() const { return id_; }

private:
    T* target_ = nullptr;
    ObjectId id_ = 0;
};

} // namespace engine
