// artbake IN.png OUT.png [trim] [scale N]
//   trim     keep only the box round the texels that show something
//   scale N  keep one texel for each N x N block (a smooth picture drawn stretched)
// OUT.png carries a "Frame" text chunk: the whole picture's size and where the kept texels sit
// in it (x from the left, y from the bottom, in texels of the whole picture).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "picture.h"
#include "shrink.h"

namespace {

int Fail(const std::string& why) {
    std::fprintf(stderr, "artbake: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Fail("usage: artbake IN.png OUT.png [trim] [scale N]");
    const std::string in = argv[1], out = argv[2];
    bool trim = false;
    int scale = 1;
    for (int i = 3; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "trim") {
            trim = true;
        } else if (word == "scale" && i + 1 < argc) {
            scale = std::atoi(argv[++i]);
            if (scale < 1 || scale > 16) return Fail(in + ": scale must be 1..16");
        } else {
            return Fail(in + ": unknown option '" + word + "'");
        }
    }
    std::string error;
    artbake::Picture picture;
    if (!artbake::ReadPng(in, picture, error)) return Fail(error);
    if (picture.width % scale != 0 || picture.height % scale != 0)
        return Fail(in + ": " + std::to_string(picture.width) + "x" +
                    std::to_string(picture.height) + " is not a whole number of " +
                    std::to_string(scale) + "-texel blocks");
    const artbake::Box box = trim ? artbake::ContentBox(picture, scale)
                                  : artbake::Box{0, 0, picture.width, picture.height};
    artbake::Frame frame{picture.width, picture.height, box.x, picture.height - box.y - box.height,
                         box.width,     box.height};
    artbake::Picture kept = artbake::Crop(picture, box);
    if (scale > 1) kept = artbake::Shrink(kept, scale);
    if (!artbake::WritePng(out, kept, frame, error)) return Fail(error);
    return 0;
}
