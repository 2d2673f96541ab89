// A sound asset: its name, the file it is played from and its length.
#pragma once

#include <string>

namespace engine {

struct AudioClip {
    std::string name;
    std::string path; // relative to the content root
    float length = 0.0f;
};

} // namespace engine
