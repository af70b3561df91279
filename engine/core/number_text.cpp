/*
 * Turns a number into short text by trimming the six decimals that std::to_string prints.
 */
#include "engine/core/number_text.h"

namespace engine {

std::string NumberText(double value) {
    std::string text = std::to_string(value);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    // A value like -0.0000001 prints as "-0.000000" and is trimmed to "-0".
    if (text == "-0") text = "0";
    return text;
}

}  // namespace engine
