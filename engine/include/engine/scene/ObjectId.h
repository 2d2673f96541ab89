// A number that names one object or component for the life of the process, never reused: what
// keys per-object state outside the scene (an audio output's channels, say).
#pragma once

#include <cstdint>

namespace engine {

using ObjectId = std::uint64_t;

ObjectId NextObjectId();

} // namespace engine
