// Which of an engine's objects and components are still alive, for the handles that refer to
// them.
//
// A live object or component holds one slot: an index into the table and the generation the
// slot had when it was taken. Giving the slot back moves its generation on, so a handle made
// from the old holder stops matching, even after a new holder takes the same index. Handles
// share ownership of the table, so asking one after its engine is gone reads memory that is
// still there. Used on the engine's main thread only, so there is no lock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class SlotTable {
public:
    struct Slot {
        std::uint32_t index = 0;
        std::uint32_t generation = 0;
    };

    Slot Take();
    void Give(std::uint32_t index);
    bool Holds(Slot slot) const { return slot.index < generations_.size() && generations_[slot.index] == slot.generation; }

private:
    std::vector<std::uint32_t> generations_;
    std::vector<std::uint32_t> free_;
};

// One slot held for as long as this lives; empty until given a table.
class SlotLease {
public:
    SlotLease() = default;
    explicit SlotLease(std::shared_ptr<SlotTable> table)
        : table_(std::move(table))
        , slot_(table_->Take())
    {
    }
    SlotLease(const SlotLease&) = delete;
    SlotLease& operator=(const SlotLease&) = delete;
    SlotLease(SlotLease&& other) noexcept
        : table_(std::move(other.table_))
        , slot_(other.slot_)
    {
    }
    SlotLease& operator=(SlotLease&& other) noexcept
    {
        if (this != &other) {
            Release();
            table_ = std::move(other.table_);
            slot_ = other.slot_;
        }
        return *this;
    }
    ~SlotLease() { Release(); }

    const std::shared_ptr<SlotTable>& table() const { return table_; }
    SlotTable::Slot slot() const { return slot_; }

private:
    void Release()
    {
        if (table_) table_->Give(slot_.index);
        table_.reset();
    }

    std::shared_ptr<SlotTable> table_;
    SlotTable::Slot slot_;
};

} // namespace engine
