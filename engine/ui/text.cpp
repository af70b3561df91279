/*
 * Turns a string into a texture and a quad that shows it. BuildMesh calls Rasterize, which
 * compares what affects the pixels with the key of its last run and, on a difference, wraps the
 * text, measures the lines and stamps them into one white texture. BuildMesh then places that
 * texture in the rectangle by its alignment.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/font_cache.h"
#include "engine/ui/text_raster.h"
#include "engine/ui/text_wrap.h"

namespace engine {

namespace {

int MeasureWidth(TTF_Font* font, std::string_view s) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    // SDL_ttf needs a null-terminated string, which a view into a longer text need not be.
    if (TTF_SizeUTF8(font, std::string(s).c_str(), &w, &h) != 0) return 0;
    return w;
}

}  // namespace

void Text::Rasterize(const Rect& rect, float pixelsPerUnit) {
    // A wrapping width of 0 means no wrapping, so a very narrow rectangle is held at 1. Vertical
    // alignment is left out because it only moves the quad.
    Key key{text,
            bold ? font + "-Bold" : font,
            static_cast<int>(std::lround(fontSize * pixelsPerUnit)),
            wrap ? std::max(1, static_cast<int>(std::floor(rect.width * pixelsPerUnit))) : 0,
            HorizontalFraction(alignment),
            lineSpacing};
    if (rasterized_ && key == key_) return;
    // Stored before the font is looked up, so a missing font is not tried again until the key
    // changes.
    key_ = key;
    rasterized_ = true;
    pixelsPerUnit_ = pixelsPerUnit;
    ++rasterizeCount_;
    texture_.reset();
    lines_.clear();

    TTF_Font* ttf = FindFont(key.font, key.pixelSize);
    if (!ttf) return;
    lines_ =
        WrapText(text, key.wrapWidth, [ttf](std::string_view s) { return MeasureWidth(ttf, s); });
    std::vector<int> widths;
    int width = 0;
    for (const std::string& line : lines_) {
        widths.push_back(MeasureWidth(ttf, line));
        width = std::max(width, widths.back());
    }
    const int lineSkip =
        std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(ttf) * lineSpacing)));
    // Three lines with a skip of 20 and a font height of 24 need 2 * 20 + 24 = 64 rows. WrapText
    // returns at least one line, so the subtraction cannot wrap round.
    const int height = static_cast<int>(lines_.size() - 1) * lineSkip + TTF_FontHeight(ttf);
    if (width <= 0 || height <= 0) return;

    auto texture = std::make_shared<Texture>(width, height, Color32{255, 255, 255, 0});
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].empty()) continue;
        SDL_Surface* surface = TTF_RenderUTF8_Blended(ttf, lines_[i].c_str(), white);
        if (!surface) continue;
        const int left = static_cast<int>(std::lround((width - widths[i]) * key.horizontal));
        StampTextLine(*texture, surface, left, static_cast<int>(i) * lineSkip);
        SDL_FreeSurface(surface);
    }
    texture->MarkAllChanged();
    texture_ = std::move(texture);
}

void Text::BuildMesh(UiMesh& mesh, const Rect& rect, float pixelsPerUnit) {
    Rasterize(rect, pixelsPerUnit);
    if (!texture_) return;
    mesh.texture = texture_;
    const Vec2 size{texture_->width() / pixelsPerUnit_, texture_->height() / pixelsPerUnit_};
    const float x = rect.x + (rect.width - size.x) * HorizontalFraction(alignment);
    // Text 40 high, set in the middle of a rectangle 100 high, starts 30 below its top.
    const float top = rect.yMax() - (rect.height - size.y) * VerticalFractionFromTop(alignment);
    mesh.AddQuad({x, top - size.y, size.x, size.y}, {0, 0}, {1, 1}, drawnColor());
}

void Text::Bind(ClassBuilder<Text>& c) {
    c.Base<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("bold", &Text::bold)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap)
        .Field("lineSpacing", &Text::lineSpacing)
        .Method("text", &Text::SetText)
        .Method("fontSize", &Text::SetFontSize);
}

}  // namespace engine

ENGINE_REGISTER(engine::Text)
