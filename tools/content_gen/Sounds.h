// Every sound the game names, synthesised into the content folder's "sounds/" as WAV.
#pragma once

#include <string>

namespace contentgen {

// Writes every clip; the number written, or -1 after a failure (reported on stderr).
int WriteSounds(const std::string& soundsDir);

} // namespace contentgen
