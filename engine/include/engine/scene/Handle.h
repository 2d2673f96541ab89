// A reference kept across frames: it resolves to null once its object or component is gone.
//
// It remembers the slot its target held in its engine's slot table (see SlotTable.h), so a
// new object in the same slot, or at the same address, is never mistaken for the old one, and
// it stays safe to ask after the engine itself is gone. A component has its slot from the
// moment it is attached to an object; a handle to one not attached yet is null.
#pragma once

#include <memory>

#include "engine/scene/SlotTable.h"

namespace engine {

template <class T>
class Handle {
public:
    Handle() = default;
    explicit Handle(T* target)
    {
        if (!target || !target->slotLease().table()) return;
        target_ = target;
        table_ = target->slotLease().table();
        slot_ = target->slotLease().slot();
    }

    T* Get() const { return (table_ && table_->Holds(slot_)) ? target_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }

private:
    T* target_ = nullptr;
    std::shared_ptr<const SlotTable> table_;
    SlotTable::Slot slot_;
};

} // namespace engine
