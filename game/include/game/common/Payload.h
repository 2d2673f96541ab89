// The payload of one channel raise: an ordered list of values of mixed types, captured when
// raised. A channel's layout says what each entry holds (see PayloadView.h).
#pragma once

#include <algorithm>
#include <any>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace game {

namespace payload_detail {
// Out of line and cold, so that reading an entry inlines to a few instructions.
[[noreturn, gnu::cold, gnu::noinline]] inline void ThrowIndex(std::size_t i, std::size_t size)
{
    throw std::out_of_range("payload entry " + std::to_string(i) + " of " + std::to_string(size));
}

// Small trivially copyable values (numbers, flags, enums, pointers) are kept as bare bytes, and
// their std::any is made only when someone asks for it.
template <class T>
inline constexpr bool kPlain = std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(void*)
                               && alignof(T) <= alignof(void*) && std::is_nothrow_copy_constructible_v<T>;

// What a plain entry is; one per type, so that its address tells the types apart.
struct PlainKind {
    void (*makeAny)(const void* bytes, void* into);
};
template <class T>
inline constexpr PlainKind kPlainKind{[](const void* bytes, void* into) {
    new (into) std::any(*static_cast<const T*>(bytes));
}};
} // namespace payload_detail

// The values of one raise, captured when it was raised; absent (null) for a pure signal. The
// first few entries live inside the payload itself, so a short payload costs no allocation of
// its own (a value too big for std::any's small buffer, such as text, still makes one). A plain
// entry's std::any is made when it is first asked for, on the thread that raised the payload.
class Payload {
public:
    static constexpr std::size_t kInlineEntries = 6;

    Payload() {}
    template <class... Values>
        requires(sizeof...(Values) > 0 && (!std::is_same_v<std::remove_cvref_t<Values>, Payload> && ...))
    Payload(Values&&... values)
    {
        try {
            (Append(std::forward<Values>(values)), ...);
        } catch (...) {
            Release();
            throw;
        }
    }
    Payload(const Payload& other)
        : size_(other.size_)
        , owned_(other.owned_)
        , layout_(other.layout_)
    {
        if (owned_ & kMore) more_ = new std::vector<std::any>(*other.more_);
        // Only the entries in use are copied: a raise pays for what it carries.
        for (std::size_t i = 0; i < std::min<std::size_t>(size_, kInlineEntries); ++i) {
            kind_[i] = other.kind_[i];
            std::memcpy(plain_[i], other.plain_[i], sizeof plain_[i]);
            if (other.made_ & Bit(i)) new (Slot(i)) std::any(*other.Slot(i));
        }
        made_ = other.made_;
    }
    Payload& operator=(const Payload&) = delete;
    ~Payload() { Release(); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const std::any& at(std::size_t i) const
    {
        if (i >= size_) [[unlikely]]
            payload_detail::ThrowIndex(i, size_);
        if (i >= kInlineEntries) return (*more_)[i - kInlineEntries];
        if (!(made_ & Bit(i))) {
            kind_[i]->makeAny(plain_[i], Slot(i));
            made_ |= Bit(i);
        }
        return *Slot(i);
    }
    const std::any& operator[](std::size_t i) const { return at(i); }
    const std::any& front() const { return at(0); }

    // Entry i when it is a plain value of type T, read without std::any; otherwise null.
    template <class T>
    const T* PlainAt(std::size_t i) const
    {
        return HoldsPlain<T>(i) ? std::launder(reinterpret_cast<const T*>(plain_[i])) : nullptr;
    }
    // Whether entry i is a plain value of type T, which Plain reads without std::any.
    template <class T>
    bool HoldsPlain(std::size_t i) const
    {
        if constexpr (payload_detail::kPlain<T>)
            return i < size_ && i < kInlineEntries && kind_[i] == &payload_detail::kPlainKind<T>;
        else
            return false;
    }
    template <class T>
    T Plain(std::size_t i) const
    {
        return *std::launder(reinterpret_cast<const T*>(plain_[i]));
    }

    // The layout a channel's view packed it in (see PayloadView), or null: its address.
    const void* layout() const { return layout_; }
    void SetLayout(const void* layout) { layout_ = layout; }
    // Entry i, which must be there and hold a T (the layout says so), read without asking.
    template <class T>
    const T* KnownAt(std::size_t i) const
    {
        if (i >= kInlineEntries) return std::any_cast<T>(&(*more_)[i - kInlineEntries]);
        if constexpr (payload_detail::kPlain<T>)
            return std::launder(reinterpret_cast<const T*>(plain_[i]));
        else
            return std::any_cast<T>(Slot(i)); // made when appended
    }

private:
    static std::uint8_t Bit(std::size_t i) { return static_cast<std::uint8_t>(1u << i); }

    void Release()
    {
        // A plain entry's any destroys nothing, so only the others are destroyed.
        if (owned_ == 0) return;
        for (std::size_t i = 0; i < std::min<std::size_t>(size_, kInlineEntries); ++i)
            if (owned_ & Bit(i)) Slot(i)->~any();
        if (owned_ & kMore) delete more_;
    }

    template <class Value>
    void Append(Value&& value)
    {
        using Stored = std::decay_t<Value>;
        if (size_ < kInlineEntries) {
            if constexpr (payload_detail::kPlain<Stored>) {
                new (plain_[size_]) Stored(value);
                kind_[size_] = &payload_detail::kPlainKind<Stored>;
            } else {
                kind_[size_] = nullptr;
                new (Slot(size_)) std::any(std::forward<Value>(value));
                made_ |= Bit(size_);
                owned_ |= Bit(size_);
            }
        } else {
            if (!(owned_ & kMore)) {
                more_ = new std::vector<std::any>();
                owned_ |= kMore;
            }
            more_->emplace_back(std::forward<Value>(value));
        }
        ++size_;
    }
    std::any* Slot(std::size_t i) const { return std::launder(reinterpret_cast<std::any*>(inline_)) + i; }

    std::uint32_t size_ = 0;
    mutable std::uint8_t made_ = 0; // the inline entries whose any exists
    // The inline entries that are not plain, destroyed with the payload, and kMore when there
    // are entries past the inline ones.
    std::uint8_t owned_ = 0;
    static constexpr std::uint8_t kMore = 0x80;
    std::vector<std::any>* more_; // owned, set only with kMore
    const void* layout_ = nullptr;
    alignas(void*) unsigned char plain_[kInlineEntries][sizeof(void*)];
    const payload_detail::PlainKind* kind_[kInlineEntries];
    alignas(std::any) mutable unsigned char inline_[kInlineEntries * sizeof(std::any)];
};

namespace payload_detail {
template <class T>
[[gnu::noinline]] T AnyAt(const Payload* payload, std::size_t i)
{
    return std::any_cast<T>(payload->at(i));
}
} // namespace payload_detail

// Entry i of a payload as T; the raising class defines the layout. Throws std::bad_any_cast when
// the entry holds another type and std::out_of_range when there is none.
template <class T>
T PayloadAt(const Payload* payload, std::size_t i)
{
    if constexpr (payload_detail::kPlain<T>)
        if (payload->HoldsPlain<T>(i)) [[likely]]
            return payload->Plain<T>(i);
    return payload_detail::AnyAt<T>(payload, i);
}

} // namespace game
