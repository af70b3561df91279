#pragma once

#include <string>

namespace engine {

// A number as people read it in a log line: "4096", "2.5", "0.125" (no trailing zeros, no
// exponent, up to six decimals).
std::string NumberText(double value);

}  // namespace engine
