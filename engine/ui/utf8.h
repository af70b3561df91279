#pragma once

#include <cstddef>

namespace engine {

// Length in bytes of the UTF-8 sequence that starts with this byte, so text is cut between
// characters and never inside one. A stray continuation byte stands alone.
inline size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

}  // namespace engine
