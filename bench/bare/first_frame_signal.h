// How a start benchmark learns that a program's first frame is up: bench/table.py opens a
// pipe and names its write end in TIDYVALE_FIRST_FRAME_FD; the program writes one byte there
// once its first frame is presented. The game does the same (app/first_frame_signal).
#pragma once

#include <unistd.h>

#include <cstdlib>

inline void SayFirstFrameShown() {
    const char* fd = std::getenv("TIDYVALE_FIRST_FRAME_FD");
    if (!fd) return;
    const char shown = 1;
    if (write(std::atoi(fd), &shown, 1) != 1) return;  // nobody is timing this run any more
}
