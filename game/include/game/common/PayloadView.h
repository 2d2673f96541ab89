// Typed views of channel payloads. A channel that names its layout (EventChannel<Owner,
// Entries...>) packs each raise into exactly those types, so a raiser can not store a type
// its readers do not expect; a reader checks the payload against the layout once, where it
// reads it, and then reads typed entries with no cast of its own.
//
//   const auto selected = SelectCharUI::SelectChar_Event.Read(obj);
//   if (!selected) return;
//   AddModel(selected.get<0>(), selected.get<1>());
#pragma once

#include <any>
#include <cstddef>
#include <tuple>
#include <utility>

#include "game/common/Payload.h"

namespace game {

// A trailing entry that a raise may leave out (the message of a completion that failed, say).
template <class T>
struct Maybe {};

namespace payload_detail {
template <class E>
struct Entry {
    using type = E;
    static constexpr bool optional = false;
};
template <class T>
struct Entry<Maybe<T>> {
    using type = T;
    static constexpr bool optional = true;
};
} // namespace payload_detail

template <class... Entries>
class PayloadView {
    template <std::size_t I>
    using EntryAt = payload_detail::Entry<std::tuple_element_t<I, std::tuple<Entries...>>>;

public:
    static constexpr std::size_t kEntries = sizeof...(Entries);
    static constexpr std::size_t kRequired = (std::size_t{0} + ... + (payload_detail::Entry<Entries>::optional ? 0 : 1));

    // Checks the payload's length and every entry's type against the layout; a payload this
    // layout packed (a raise of its channel) holds its types, and is read without a check.
    explicit PayloadView(const Payload* payload)
    {
        if (payload && payload->layout() == &kLayout) [[likely]] {
            BindKnown(*payload, std::index_sequence_for<Entries...>{});
            ok_ = true;
            return;
        }
        ok_ = payload && payload->size() >= kRequired && payload->size() <= kEntries
            && Bind(*payload, std::index_sequence_for<Entries...>{});
    }

    // False for an absent payload or one of another layout; its entries must not be read then.
    explicit operator bool() const { return ok_; }

    // Entry I: a const reference, or for a Maybe entry a pointer that is null when it was left out.
    template <std::size_t I>
    decltype(auto) get() const
    {
        if constexpr (EntryAt<I>::optional)
            return std::get<I>(entries_);
        else
            return *std::get<I>(entries_);
    }

    // A payload in this layout: each value converted to its entry's type, Maybe entries at the
    // end left out by passing fewer values.
    template <class... Values>
    static Payload Pack(Values&&... values)
    {
        static_assert(sizeof...(Values) >= kRequired && sizeof...(Values) <= kEntries, "values do not fit the layout");
        Payload packed = PackAt(std::index_sequence_for<Values...>{}, std::forward<Values>(values)...);
        packed.SetLayout(&kLayout);
        return packed;
    }

private:
    // Its address names this layout in the payloads it packs.
    static constexpr char kLayout = 0;

    template <std::size_t... I>
    void BindKnown(const Payload& payload, std::index_sequence<I...>)
    {
        (BindKnownAt<I>(payload), ...);
    }
    template <std::size_t I>
    void BindKnownAt(const Payload& payload)
    {
        // Only the Maybe entries at the end may have been left out.
        if constexpr (EntryAt<I>::optional)
            std::get<I>(entries_) = I < payload.size() ? payload.template KnownAt<typename EntryAt<I>::type>(I) : nullptr;
        else
            std::get<I>(entries_) = payload.template KnownAt<typename EntryAt<I>::type>(I);
    }
    template <std::size_t... I>
    bool Bind(const Payload& payload, std::index_sequence<I...>)
    {
        return (BindAt<I>(payload) && ...);
    }
    template <std::size_t I>
    bool BindAt(const Payload& payload)
    {
        if (I >= payload.size()) return EntryAt<I>::optional;
        using T = typename EntryAt<I>::type;
        const T* value = payload.template PlainAt<T>(I);
        if (!value) value = std::any_cast<T>(&payload.at(I));
        std::get<I>(entries_) = value;
        return value != nullptr;
    }
    template <class T>
    static T As(T value)
    {
        return value;
    }
    template <std::size_t... I, class... Values>
    static Payload PackAt(std::index_sequence<I...>, Values&&... values)
    {
        return Payload{As<typename EntryAt<I>::type>(std::forward<Values>(values))...};
    }

    std::tuple<const typename payload_detail::Entry<Entries>::type*...> entries_{};
    bool ok_ = false;
};

} // namespace game
