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

// One address per type, to tell plain entries apart without type information.
template <class T>
inline constexpr char kPlainKind = 0;

// Small trivially copyable values (numbers, flags, enums, pointers): std::any keeps them in its
// own buffer and destroys them with nothing, and the payload keeps a bare copy beside it too.
template <class T>
inline constexpr bool kPlain = std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(void*) && alignof(T) <= alignof(void*);
} // namespace payload_detail

// The values of one raise, captured when it was raised; absent (null) for a pure signal. The
// first few entries live inside the payload itself, so a short payload costs no allocation of
// its own (a value too big for std::any's small buffer, such as text, still makes one).
class Payload {
public:
    static constexpr std::size_t kInlineEntries = 6;

    Payload() {}
    template <class... Values>
        requires(sizeof...(Values) > 0 && (!std::is_same_v<std::remove_cvref_t<Values>, Payload> && ...))
    Payload(Values&&... values)
    {
        (Append(std::forward<Values>(values)), ...);
    }
    Payload(const Payload& other)
        : more_(other.more_)
    {
        // Only the entries in use are made: a raise pays for what it carries.
        for (std::size_t i = 0; i < std::min(other.size_, kInlineEntries); ++i) {
            new (Slot(i)) std::any(*other.Slot(i));
            plainKind_[i] = other.plainKind_[i];
            std::memcpy(plain_[i], other.plain_[i], sizeof plain_[i]);
        }
        size_ = other.size_;
        plainMask_ = other.plainMask_;
    }
    Payload& operator=(const Payload&) = delete;
    ~Payload()
    {
        // A plain entry's any destroys nothing: it is left to end with the payload, so a raise of
        // numbers and flags makes no call here.
        const std::size_t used = std::min(size_, kInlineEntries);
        if (plainMask_ == (1u << used) - 1) return;
        for (std::size_t i = 0; i < used; ++i)
            if (!(plainMask_ & (1u << i))) Slot(i)->~any();
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const std::any& at(std::size_t i) const
    {
        if (i >= size_) [[unlikely]]
            payload_detail::ThrowIndex(i, size_);
        return i < kInlineEntries ? *Slot(i) : more_[i - kInlineEntries];
    }
    const std::any& operator[](std::size_t i) const { return at(i); }
    const std::any& front() const { return at(0); }

    // Entry i when it is a plain value of type T, read without std::any; otherwise null.
    template <class T>
    const T* PlainAt(std::size_t i) const
    {
        if constexpr (payload_detail::kPlain<T>) {
            if (i < size_ && i < kInlineEntries && plainKind_[i] == &payload_detail::kPlainKind<T>)
                return std::launder(reinterpret_cast<const T*>(plain_[i]));
        }
        return nullptr;
    }

private:
    template <class Value>
    void Append(Value&& value)
    {
        using Stored = std::decay_t<Value>;
        if (size_ < kInlineEntries) {
            if constexpr (payload_detail::kPlain<Stored>) {
                new (plain_[size_]) Stored(value);
                plainKind_[size_] = &payload_detail::kPlainKind<Stored>;
                plainMask_ |= static_cast<std::uint8_t>(1u << size_);
            } else {
                plainKind_[size_] = nullptr;
            }
            new (Slot(size_)) std::any(std::forward<Value>(value));
        } else
            more_.emplace_back(std::forward<Value>(value));
        ++size_;
    }
    std::any* Slot(std::size_t i) { return std::launder(reinterpret_cast<std::any*>(inline_)) + i; }
    const std::any* Slot(std::size_t i) const { return std::launder(reinterpret_cast<const std::any*>(inline_)) + i; }

    alignas(std::any) unsigned char inline_[kInlineEntries * sizeof(std::any)];
    std::vector<std::any> more_;
    std::size_t size_ = 0;
    alignas(void*) unsigned char plain_[kInlineEntries][sizeof(void*)];
    const void* plainKind_[kInlineEntries];
    std::uint8_t plainMask_ = 0; // the inline entries that are plain
};

// Entry i of a payload as T; the raising class defines the layout.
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
    if (const T* plain = payload->PlainAt<T>(i)) [[likely]]
        return *plain;
    return payload_detail::AnyAt<T>(payload, i);
}

} // namespace game
