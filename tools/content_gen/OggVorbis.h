// Writing music as Ogg Vorbis: a long stereo theme at 44.1 kHz is some 15 MB as PCM, a
// small fraction of that compressed, and the host's mixer reads it as it reads WAV.
#pragma once

#include <filesystem>
#include <vector>

namespace contentgen {

// Encodes the two channels (equal lengths, samples in [-1, 1]) at that rate and quality (-0.1
// to 1, as the encoder takes it); false when the file can't be written or the encoder refuses.
// The same samples always give the same bytes.
bool WriteOggVorbis(const std::filesystem::path& file, const std::vector<float>& left, const std::vector<float>& right,
    int sampleRate, float quality);

} // namespace contentgen
