// The audio sources a scene builds for its buttons, cues and music, each on a root object of its
// own so that components anywhere in the scene can reach it.
#pragma once

#include <string>

#include "engine/audio/AudioSource.h"

namespace game {

// A root object named name with a source of clip (loaded from the resources) in the mixer group.
engine::AudioSource& SceneSound(std::string name, const char* clip, const char* group);

} // namespace game
