#include "engine/platform/open_url.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/application.h"
#include "engine/core/log.h"

namespace engine {

namespace {

constexpr std::array<std::string_view, 2> kAllowedSchemes{"https", "mailto"};
// A scheme longer than this is not one we would allow, and is not echoed into the log.
constexpr size_t kMaxLoggedScheme = 16;

std::string& LastUrl() {
    static std::string url;
    return url;
}

bool IsSchemeChar(unsigned char c, bool first) {
    if (std::isalpha(c)) return true;
    return !first && (std::isdigit(c) || c == '+' || c == '-' || c == '.');
}

// The scheme before the first ':', lower-cased; empty when the text does not start with one.
std::string SchemeOf(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (!IsSchemeChar(c, i == 0)) return {};
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

// What the log may show of a link: its scheme and, for web links, the page, but no query or
// fragment, where a link can carry a mail address or a subject line.
std::string_view LoggablePart(std::string_view url) {
    return url.substr(0, std::min(url.find('?'), url.find('#')));
}

}  // namespace

std::string UrlRefusal(std::string_view url) {
    if (url.empty()) return "the link is empty";
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return "the link contains a control character";
    const std::string scheme = SchemeOf(url);
    if (scheme.empty()) return "the link has no scheme";
    if (std::find(kAllowedSchemes.begin(), kAllowedSchemes.end(), scheme) != kAllowedSchemes.end())
        return {};
    if (scheme.size() > kMaxLoggedScheme) return "the link's scheme is not https or mailto";
    return "the scheme '" + scheme + "' is not https or mailto";
}

bool OpenUrl(std::string_view url) {
    const std::string refusal = UrlRefusal(url);
    if (!refusal.empty()) {
        Log::Warning("Refused to open a link: " + refusal);
        return false;
    }
    if (Application::isHeadless()) {
        Log::Info("Link not launched (headless run): " + std::string(LoggablePart(url)));
        LastUrl() = std::string(url);
        return true;
    }
    Log::Info("Opening link: " + std::string(LoggablePart(url)));
    if (SDL_OpenURL(std::string(url).c_str()) != 0) {
        Log::Warning(std::string("The link could not be opened: ") + SDL_GetError());
        return false;
    }
    return true;
}

const std::string& LastOpenedUrl() {
    return LastUrl();
}
void ClearLastOpenedUrl() {
    LastUrl().clear();
}

}  // namespace engine
