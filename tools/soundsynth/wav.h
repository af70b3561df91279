// 16-bit mono PCM WAV files, the format SDL_mixer loads without help.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace soundsynth {

// The whole file as bytes. Samples are clamped to [-1, 1] and rounded to 16 bits.
std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, int sample_rate);

// Writes through a temporary file and renames it into place, so a failed or interrupted run
// never leaves a half-written sound that the build would take as up to date.
void WriteFileAtomically(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

}  // namespace soundsynth
