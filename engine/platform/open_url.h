#pragma once

#include <string>
#include <string_view>

namespace engine {

// Hands a link to the system (browser, mail app). Only "https:" and "mailto:" links are
// opened, whatever the case of the scheme; anything else, an empty text or one with control
// characters is refused with a log line that names the scheme but not the rest of the link,
// which may carry an address. Headless runs launch nothing: the link is logged and kept for
// LastOpenedUrl. True when the link was handed over (or, headless, recorded).
bool OpenUrl(std::string_view url);

// Why a link would be refused, or empty when it may be opened.
std::string UrlRefusal(std::string_view url);

// The last link a headless run opened; empty when none.
const std::string& LastOpenedUrl();
void ClearLastOpenedUrl();

}  // namespace engine
