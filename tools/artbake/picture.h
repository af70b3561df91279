#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artbake {

// A picture as RGBA bytes, rows from the top as in the file.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    uint8_t Alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
    bool Opaque() const;
};

// Where the texels of a baked file sit in the whole picture, in texels of the whole picture,
// x from the left and y from the bottom (the game's sprite coordinates).
struct Frame {
    int width = 0, height = 0;
    int x = 0, y = 0, contentWidth = 0, contentHeight = 0;
};

// The text the game reads back from the PNG's "Frame" text chunk.
std::string FrameText(const Frame& frame);

// False, with the reason in `error`, when the file cannot be read or written. An opaque
// picture is written without alpha, as the vector renderer writes it.
bool ReadPng(const std::string& file, Picture& out, std::string& error);
bool WritePng(const std::string& file, const Picture& picture, const Frame& frame,
              std::string& error);

}  // namespace artbake
