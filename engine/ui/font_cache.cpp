/*
 * Opens fonts through SDL_ttf on first request and keeps each result under its name and pixel
 * size. FindFont goes through one static FontCache, which owns the TTF_Font pointers, so callers
 * must not close them. The library is started by the first request that gets as far as Open.
 */
#include "engine/ui/font_cache.h"

#include <map>
#include <set>
#include <string>

#include "engine/assets/asset_paths.h"
#include "engine/core/log.h"

namespace engine {

namespace {

class FontCache {
  public:
    ~FontCache() {
        // Fonts have to be closed while the library is still running, so TTF_Quit comes last.
        for (auto& [key, font] : fonts_)
            if (font) TTF_CloseFont(font);
        if (initialised_) TTF_Quit();
    }

    TTF_Font* Find(std::string_view name, int size) {
        const auto key = std::make_pair(std::string(name), size);
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
        TTF_Font* font = Open(key.first, size);
        // A null is kept too, so a failed name and size is not looked for on disk again each time
        // a text asks.
        fonts_.emplace(key, font);
        return font;
    }

  private:
    TTF_Font* Open(const std::string& name, int size) {
        if (!initialised_ && TTF_Init() != 0) {
            Report(name, std::string("the font library did not start: ") + TTF_GetError());
            return nullptr;
        }
        initialised_ = true;
        std::string refusal;
        const auto file = AssetPaths::Resolve(name, ".ttf", &refusal);
        if (!file) {
            Report(name, refusal.empty() ? name + ".ttf is in no asset folder" : refusal);
            return nullptr;
        }
        TTF_Font* font = TTF_OpenFont(file->string().c_str(), size);
        if (!font) Report(name, file->string() + ": " + TTF_GetError());
        return font;
    }

    void Report(const std::string& name, const std::string& why) {
        if (reported_.insert(name).second) Log::Error("Font not loaded: " + why);
    }

    bool initialised_ = false;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::set<std::string> reported_;
};

FontCache& Cache() {
    static FontCache cache;
    return cache;
}

}  // namespace

TTF_Font* FindFont(std::string_view name, int pixelSize) {
    if (pixelSize <= 0) return nullptr;
    return Cache().Find(name, pixelSize);
}

}  // namespace engine
