// The prototype's title screen, build index 0: a start button into the arena and a pager of
// how-to-play panels.
#pragma once

#include "engine/scene/ObjectPath.h"

namespace engine {
class Engine;
}

namespace prototype {

// The names the title's builder gives the objects that players (and the autoplay) tap.
namespace title_names {
inline constexpr char CANVAS[] = "Canvas";
inline constexpr char START_BUTTON[] = "StartButton";
inline constexpr char PAGER[] = "Pager";
inline constexpr char NEXT_BUTTON[] = "NextButton";
inline constexpr char PREV_BUTTON[] = "PrevButton";
} // namespace title_names

// Their paths, made from those names.
namespace title_paths {
namespace n = title_names;
inline constexpr const char* START_BUTTON = engine::OBJECT_PATH<n::CANVAS, n::START_BUTTON>.data();
inline constexpr const char* PAGER = engine::OBJECT_PATH<n::CANVAS, n::PAGER>.data();
inline constexpr const char* NEXT_BUTTON = engine::OBJECT_PATH<n::CANVAS, n::PAGER, n::NEXT_BUTTON>.data();
inline constexpr const char* PREV_BUTTON = engine::OBJECT_PATH<n::CANVAS, n::PAGER, n::PREV_BUTTON>.data();
} // namespace title_paths

void BuildPrototypeTitle(engine::Engine& engine);

} // namespace prototype
