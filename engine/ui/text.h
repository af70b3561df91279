#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_anchor.h"

namespace engine {

// A label or a block of text in its rectangle, drawn with a TrueType font: wrapped at the
// rectangle's width (unless wrap is off), each line and the block placed by alignment.
// Text beyond the bottom of the rectangle is still drawn.
//
// The text is rasterised at the screen's pixel size into a texture of white glyphs that
// colour tints, so a colour or alpha tween costs nothing; only a change of text, font, size,
// alignment, line spacing, wrapping width or canvas scale rasterises it again.
class Text : public Graphic {
    ENGINE_COMPONENT(Text, "Text")

    std::string text;
    std::string font = "fonts/DejaVuSans";  // a bold text uses the font's "-Bold" file
    bool bold = false;
    int fontSize = 40;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;

    void SetText(std::string value) { text = std::move(value); }
    void SetFontSize(int size) { fontSize = size; }

    void BuildMesh(UiMesh& mesh, const Rect& rect, float pixelsPerUnit) override;

    // Brings the texture up to date for a rectangle and canvas scale; BuildMesh calls it.
    void Rasterize(const Rect& rect, float pixelsPerUnit);
    // What the last rasterisation produced.
    const std::vector<std::string>& lines() const { return lines_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    int rasterizeCount() const { return rasterizeCount_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }

  private:
    struct Key {
        std::string text, font;
        int pixelSize = 0, wrapWidth = 0;
        float horizontal = 0, lineSpacing = 1;
        bool operator==(const Key&) const = default;
    };

    Key key_;
    bool rasterized_ = false;
    std::vector<std::string> lines_;
    std::shared_ptr<Texture> texture_;
    float pixelsPerUnit_ = 1;
    int rasterizeCount_ = 0;
};

}  // namespace engine
