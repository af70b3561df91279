#include "game/presentation/RevealMask.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"

void RevealMask::OnEnable() {
    Reveal();
}

void RevealMask::LateUpdate() {
    Reveal();
}

void RevealMask::Reveal() {
    engine::SpriteRenderer* renderer = line.Get();
    if (!renderer) {
        if (!reported_)
            engine::Log::Error("RevealMask '" + gameObject().name() + "': no line to reveal");
        reported_ = true;
        return;
    }
    if (!full_) full_ = renderer->sprite;  // the whole line, the first time it is seen
    if (!full_) return;
    const engine::Transform& t = renderer->transform();
    const float width = full_->size().x * std::abs(t.lossyScale().x);
    if (width <= 0) return;
    const float left = t.position().x + full_->minLocal().x * std::abs(t.lossyScale().x);
    const float share = std::clamp((transform().position().x - left) / width, 0.0f, 1.0f);
    if (share <= revealed_) return;
    Show(share);
}

// The line's sprite becomes the part of its picture up to `share`, with its left edge where it
// always was.
void RevealMask::Show(float share) {
    revealed_ = share;
    engine::SpriteRenderer* renderer = line.Get();
    // In texels of the whole picture, which the bake may have kept only part of.
    const engine::PictureFrame& whole = full_->frame();
    const int width = static_cast<int>(std::lround(share * static_cast<float>(whole.width)));
    if (width <= 0) {
        renderer->sprite = nullptr;
        return;
    }
    if (width >= whole.width) {
        renderer->sprite = full_;
        return;
    }
    // The texture's columns behind the picture's columns left of the cut.
    const engine::PixelRect& texels = full_->rect();
    const engine::PixelRect shown = whole.content.Intersect({0, 0, width, whole.height});
    if (shown.empty()) {  // the cut is still left of all there is to see
        renderer->sprite = nullptr;
        return;
    }
    const engine::PixelRect part{texels.x, texels.y,
                                 shown.width * texels.width / whole.content.width, texels.height};
    const engine::Vec2 pivot{
        full_->pivot().x * static_cast<float>(whole.width) / static_cast<float>(width),
        full_->pivot().y};
    const engine::PictureFrame frame{width, whole.height, shown};
    renderer->sprite = std::make_shared<engine::Sprite>(
        full_->texture(), part, pivot, full_->pixelsPerUnit(), full_->name(), frame);
}

void RevealMask::Bind(engine::ClassBuilder<RevealMask>& c) {
    c.Field("line", &RevealMask::line);
}

ENGINE_REGISTER(RevealMask)
