#pragma once

#include "picture.h"

namespace artbake {

// The smallest box (whole picture texels, from the top left) holding every texel that shows
// anything, widened by one see-through texel on each side where the picture has one (so the
// kept edge filters as it did beside the cut-off part) and then outwards to whole steps of
// `align` texels. The whole picture when nothing shows.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};
Box ContentBox(const Picture& picture, int align);

Picture Crop(const Picture& picture, const Box& box);
// Each `factor` x `factor` block becomes one texel: alpha averaged, colour averaged by alpha.
// The picture's sides must be whole multiples of `factor`.
Picture Shrink(const Picture& picture, int factor);

}  // namespace artbake
