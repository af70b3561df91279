#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// How deep arrays and objects may nest in any JSON the game reads. Real files stay under
// twenty levels; the limit is far above that and far below what the recursive walks over a
// document (copies, checks, building objects) can take on the stack.
inline constexpr int kMaxJsonDepth = 256;

// Parses `text` as JSON, comments allowed. Anything wrong (bad syntax, a number out of range
// such as 1e400, nesting deeper than kMaxJsonDepth) gives false and `error` says what and
// where, without the file's name: callers put their file in front.
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error);

}  // namespace engine
