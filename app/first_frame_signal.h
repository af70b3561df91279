#pragma once

namespace app {

// Tells whoever started the game that its first frame is on the screen. The start benchmark
// (bench/table.py) opens a pipe, names its write end in TIDYVALE_FIRST_FRAME_FD and times the
// byte written there, as it does for the bare SDL2 programs beside the game. Without the
// variable nothing happens; the byte is written once per process.
void SayFirstFrameShown();

}  // namespace app
