/*
 * Draws a line of text centred on a point, rasterising it the first time its font, size and text
 * are asked for and reusing the kept sprite after that.
 */
#include "engine/ui/screen_labels.h"

#include "engine/ui/text_raster.h"

namespace engine {

void ScreenLabels::Draw(DrawContext& context, const std::string& text, int pixelSize, Vec2 center,
                        Color colour, bool bold) {
    const std::string font = bold ? "fonts/DejaVuSans-Bold" : "fonts/DejaVuSans";
    // Colour is left out of the key because it only tints the quad.
    const std::string key = font + "|" + std::to_string(pixelSize) + "|" + text;
    auto found = labels_.find(key);
    if (found == labels_.end()) {
        if (labels_.size() >= kMaxLabels) labels_.clear();
        std::unique_ptr<Sprite> sprite;
        if (auto texture = RasterizeTextLine(font, pixelSize, text)) {
            const PixelRect bounds = texture->bounds();
            sprite = std::make_unique<Sprite>(std::move(texture), bounds);
        }
        // A null result is kept too, so a text that cannot be rasterised is not tried again on
        // every draw.
        found = labels_.emplace(key, std::move(sprite)).first;
    }
    if (const Sprite* sprite = found->second.get()) {
        const Vec2 size{static_cast<float>(sprite->rect().width),
                        static_cast<float>(sprite->rect().height)};
        context.DrawQuad(sprite, center, size, 0, colour);
    }
}

}  // namespace engine
