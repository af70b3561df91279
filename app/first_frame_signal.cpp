#include "app/first_frame_signal.h"

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace app {

void SayFirstFrameShown() {
    static bool said = false;
    if (said) return;
    said = true;
    const char* named = std::getenv("TIDYVALE_FIRST_FRAME_FD");
    if (!named) return;
    const std::string_view text(named);
    int fd = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fd);
    if (error != std::errc() || end != text.data() + text.size() || fd < 0) return;
    const char shown = 1;
    // Nothing to do when it fails: only a benchmark listens, and it reports a missing byte.
    if (write(fd, &shown, 1) == 1) close(fd);
}

}  // namespace app
