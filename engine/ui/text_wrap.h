#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Breaks text into lines no wider than maxWidth, as measured by `measure` (in pixels).
// Lines break at spaces, and always at '\n'; a word wider than a whole line is cut between
// characters (never inside a UTF-8 sequence). maxWidth <= 0 breaks only at '\n'.
std::vector<std::string> WrapText(std::string_view text, int maxWidth,
                                  const std::function<int(std::string_view)>& measure);

}  // namespace engine
