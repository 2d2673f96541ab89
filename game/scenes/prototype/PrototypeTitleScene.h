// The prototype's title screen, build index 0: a start button into the arena and a pager of
// how-to-play panels.
#pragma once

namespace engine {
class Engine;
}

namespace prototype {

// Paths of the objects that players (and the autoplay) tap.
namespace title_paths {
inline constexpr const char* START_BUTTON = "Canvas/StartButton";
inline constexpr const char* PAGER = "Canvas/Pager";
inline constexpr const char* NEXT_BUTTON = "Canvas/Pager/NextButton";
inline constexpr const char* PREV_BUTTON = "Canvas/Pager/PrevButton";
} // namespace title_paths

void BuildPrototypeTitle(engine::Engine& engine);

} // namespace prototype
