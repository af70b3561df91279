/*
 * Builds a mono 16-bit WAV file in memory and puts finished bytes on disk. EncodeWav appends a
 * 44-byte header and then the samples to one vector through the two Put helpers, so the order of
 * the calls is the file layout. WriteFileAtomically knows nothing of the format.
 */
#include "wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>

namespace soundsynth {
namespace {

// The array size of 5 admits only four-character names plus the terminator, which is not written.
void PutText(std::vector<std::uint8_t>& out, const char (&text)[5]) {
    // Byte by byte: GCC 12 takes a range insert of a literal for an overflow (-Wstringop-overflow).
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(text[i]));
}

// WAV is little-endian whatever the machine is.
void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    // Lowest byte first: 44100 is 0xAC44 and comes out as 44 AC 00 00 in four bytes.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, int sample_rate) {
    constexpr std::uint32_t kChannels = 1;
    constexpr std::uint32_t kBitsPerSample = 16;
    constexpr std::uint32_t kBlockAlign = kChannels * kBitsPerSample / 8;
    const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size()) * kBlockAlign;

    std::vector<std::uint8_t> out;
    out.reserve(44 + data_bytes);
    PutText(out, "RIFF");
    // The 44-byte header less the 8 bytes that this size does not count.
    PutLittleEndian(out, 36 + data_bytes, 4);
    PutText(out, "WAVE");
    PutText(out, "fmt ");
    PutLittleEndian(out, 16, 4);  // size of the format chunk
    PutLittleEndian(out, 1, 2);   // integer PCM
    PutLittleEndian(out, kChannels, 2);
    PutLittleEndian(out, static_cast<std::uint32_t>(sample_rate), 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(sample_rate) * kBlockAlign, 4);
    PutLittleEndian(out, kBlockAlign, 2);
    PutLittleEndian(out, kBitsPerSample, 2);
    PutText(out, "data");
    PutLittleEndian(out, data_bytes, 4);
    for (float sample : samples) {
        double clamped = std::clamp(static_cast<double>(sample), -1.0, 1.0);
        auto value = static_cast<std::int16_t>(std::lround(clamped * 32767.0));
        // Going through uint16_t keeps the two's complement bits: -32767 becomes 0x8001, written
        // as 01 80.
        PutLittleEndian(out, static_cast<std::uint16_t>(value), 2);
    }
    return out;
}

void WriteFileAtomically(const std::filesystem::path& file,
                         const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        // The inner block closes the stream before the rename below. A failed open also shows up
        // in the check after the write.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error(temporary.string() + ": cannot write the file");
    }
    std::filesystem::rename(temporary, file);
}

}  // namespace soundsynth
