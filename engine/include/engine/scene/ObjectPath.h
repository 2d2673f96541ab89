// Object paths put together at compile time from the objects' own names, so that a scene
// builder names an object once and the paths that find it ("Canvas/Panel/Button") are made
// from that name rather than spelled again.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace engine {

namespace object_path_detail {

// The joined characters of a path, held for the program's lifetime so that views and C
// strings of it stay valid. Each part is a name or a path already joined.
template <const auto&... Parts>
struct JoinedPath {
    static_assert(sizeof...(Parts) > 0, "a path names at least one object");
    static constexpr std::size_t LENGTH = (std::string_view{Parts}.size() + ...) + sizeof...(Parts) - 1;

    static constexpr std::array<char, LENGTH + 1> Join()
    {
        std::array<char, LENGTH + 1> chars{};
        std::size_t at = 0;
        for (std::string_view part : {std::string_view{Parts}...}) {
            if (at > 0) chars[at++] = '/';
            for (char c : part) chars[at++] = c;
        }
        chars[at] = '\0';
        return chars;
    }

    static constexpr std::array<char, LENGTH + 1> CHARS = Join();
};

} // namespace object_path_detail

// The path of the object named by the last part under the ones before it, separated by '/'
// as GameObject::Find and Engine::Find read it; its data() is a NUL-terminated C string.
template <const auto&... Parts>
inline constexpr std::string_view OBJECT_PATH{object_path_detail::JoinedPath<Parts...>::CHARS.data(),
    object_path_detail::JoinedPath<Parts...>::LENGTH};

} // namespace engine
