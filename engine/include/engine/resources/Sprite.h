// A picture asset by name; the file lies under the content root's "sprites/" folder.
#pragma once

#include <string>

namespace engine {

struct Sprite {
    std::string name; // "avatars/zephonar"
    std::string path; // "sprites/avatars/zephonar.png", relative to the content root
};

} // namespace engine
