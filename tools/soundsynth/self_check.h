// `soundsynth --self-check`: checks of the DSP and the recipe reader that run before the build
// bakes any sound, so a broken synthesiser stops the build instead of shipping odd noises.
#pragma once

namespace soundsynth {

// Prints each failure and a summary; returns the number of failed checks.
int RunSelfCheck();

}  // namespace soundsynth
