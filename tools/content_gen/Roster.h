// The characters the art is made for, each with its colours and kind of figure.
#pragma once

#include <string>
#include <vector>

#include "content_gen/PixelCanvas.h"

namespace contentgen {

struct CharacterArt {
    std::string id;   // "ZEPHONAR"
    std::string name; // "Zephonar"
    Rgba primary, secondary, accent;
    bool monster = false; // horns and a heavier build
    float voicePitch = 220.0f;
};

const std::vector<CharacterArt>& Roster();
std::string Lower(std::string s);

} // namespace contentgen
