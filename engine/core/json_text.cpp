#include "engine/core/json_text.h"

namespace engine {

namespace {

// The offset of the first [ or { that nests deeper than `limit`, outside strings and comments.
// Linear and without recursion, so a hostile file is refused before the parser builds it.
size_t OffsetPastDepth(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            i = text.find('\n', i);
            if (i == std::string_view::npos) break;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i = text.find("*/", i + 2);
            if (i == std::string_view::npos) break;
            ++i;
        } else if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if (c == ']' || c == '}')
            --depth;
    }
    return std::string_view::npos;
}

}  // namespace

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error) {
    if (size_t at = OffsetPastDepth(text, kMaxJsonDepth); at != std::string_view::npos) {
        error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels (at byte " +
                std::to_string(at + 1) + ")";
        return false;
    }
    try {
        out = nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        error = "not valid JSON (at byte " + std::to_string(e.byte) + ")";
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double, and the like: the parser names the place.
        std::string what = e.what();
        if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        error = "not readable JSON: " + what;
    }
    return false;
}

}  // namespace engine
