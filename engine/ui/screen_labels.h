#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/render/draw_context.h"
#include "engine/render/sprite.h"

namespace engine {

// Lines of text for overlays that draw straight onto the screen (test ads, stand-in dialogs):
// each line is rasterised once per font and size, kept, and drawn centred on a point.
class ScreenLabels {
  public:
    void Draw(DrawContext& context, const std::string& text, int pixelSize, Vec2 center,
              Color colour, bool bold = false);

  private:
    // Labels are few (titles, a countdown per second); past this many the cache starts again
    // rather than grow with every text a caller invents.
    static constexpr size_t kMaxLabels = 64;
    std::map<std::string, std::unique_ptr<Sprite>> labels_;  // null: the font is missing
};

}  // namespace engine
