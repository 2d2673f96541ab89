// The prototype arena's own build: the title screen at build index 0, then the arena.
#pragma once

#include "engine/scene/BuildProfile.h"

namespace prototype {

inline constexpr const char* PROTOTYPE_TITLE_SCENE = "PrototypeTitle";
inline constexpr const char* PROTOTYPE_ARENA_SCENE = "PrototypeArena";

engine::BuildProfile MakePrototypeBuildProfile();

} // namespace prototype
