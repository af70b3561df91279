#include "engine/render/draw_context.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

SDL_Color ToSdl(Color c) {
    auto byte = [](float v) {
        return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

}  // namespace

DrawContext::DrawContext(SDL_Renderer* renderer, const Mat4& toTarget, const Camera* camera)
    : renderer_(renderer), toTarget_(toTarget), camera_(camera) {
    vertices_.reserve(256);
    indices_.reserve(384);
}

DrawContext::~DrawContext() {
    Flush();
}

void DrawContext::Begin(const Texture* texture) {
    if (batchOpen_ && texture != batchTexture_) Flush();
    batchTexture_ = texture;
    batchOpen_ = true;
}

void DrawContext::DrawTriangles(const Texture* texture, std::span<const DrawVertex> vertices,
                                std::span<const int> indices) {
    if (vertices.empty() || indices.empty()) return;
    Begin(texture);
    const int base = static_cast<int>(vertices_.size());
    for (const DrawVertex& v : vertices) {
        const Vec3 p = toTarget_.MultiplyPoint({v.position.x, v.position.y, 0});
        // Our texture coordinates run up the texture; SDL's run down.
        vertices_.push_back(SDL_Vertex{{p.x, p.y}, ToSdl(v.color), {v.uv.x, 1.0f - v.uv.y}});
    }
    for (int i : indices) indices_.push_back(base + i);
}

bool DrawContext::TryBlit(const Texture* texture, const Sprite* region, Vec2 p0, Vec2 p1, Vec2 p3,
                          Color color, bool flipX, bool flipY) {
    const Vec2 a = toTarget_.MultiplyPoint({p0.x, p0.y, 0}).xy();
    const Vec2 e1 = toTarget_.MultiplyPoint({p1.x, p1.y, 0}).xy() - a;
    const Vec2 e3 = toTarget_.MultiplyPoint({p3.x, p3.y, 0}).xy() - a;
    const float width = e1.Length(), height = e3.Length();
    if (width < 1e-3f || height < 1e-3f) return true;                         // nothing to see
    if (std::fabs(Vec2::Dot(e1, e3)) > 1e-3f * width * height) return false;  // skewed
    // Target rows run down: an unmirrored picture has its up edge turned counter-clockwise
    // from its right edge, which gives a negative cross product here.
    const bool mirrored = e1.x * e3.y - e1.y * e3.x > 0;
    double angle = std::atan2(e1.y, e1.x) * kRad2Deg;
    if (std::fabs(angle) < 0.01) angle = 0;
    const Vec2 center = a + (e1 + e3) * 0.5f;
    const SDL_FRect dst{center.x - width * 0.5f, center.y - height * 0.5f, width, height};
    int flip = SDL_FLIP_NONE;
    if (flipX) flip ^= SDL_FLIP_HORIZONTAL;
    if (flipY != mirrored) flip ^= SDL_FLIP_VERTICAL;

    Flush();  // whatever was batched lies below this
    const SDL_Color c = ToSdl(color);
    if (!texture) {
        if (angle != 0) return false;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &dst);
        ++blitCalls_;
        return true;
    }
    SDL_Texture* gpu = const_cast<Texture*>(texture)->GpuCopy(renderer_);
    if (!gpu) return true;
    SDL_Rect src{0, 0, texture->width(), texture->height()};
    if (region) {
        const PixelRect& r = region->rect();
        src = {r.x, texture->height() - r.y - r.height, r.width, r.height};
    }
    SDL_SetTextureColorMod(gpu, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(gpu, c.a);
    if (angle == 0 && flip == SDL_FLIP_NONE) {
        // An opaque backdrop is copied, not blended: several times faster in software. (A
        // turned copy keeps blending: its corners are see-through.)
        const bool solid = c.a == 255 && texture->opaque();
        if (solid) SDL_SetTextureBlendMode(gpu, SDL_BLENDMODE_NONE);
        SDL_RenderCopyF(renderer_, gpu, &src, &dst);
        if (solid) SDL_SetTextureBlendMode(gpu, SDL_BLENDMODE_BLEND);
    } else
        SDL_RenderCopyExF(renderer_, gpu, &src, &dst, angle, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(gpu, 255, 255, 255);
    SDL_SetTextureAlphaMod(gpu, 255);
    ++blitCalls_;
    return true;
}

void DrawContext::DrawSprite(const Sprite& sprite, const Mat4& localToWorld, Color color,
                             bool flipX, bool flipY) {
    if (color.a <= 0) return;
    const Vec2 lo = sprite.minLocal(), hi = sprite.maxLocal();
    if (blitRectangles_ && sprite.texture() &&
        TryBlit(sprite.texture().get(), &sprite, localToWorld.MultiplyPoint({lo.x, lo.y, 0}).xy(),
                localToWorld.MultiplyPoint({hi.x, lo.y, 0}).xy(),
                localToWorld.MultiplyPoint({lo.x, hi.y, 0}).xy(), color, flipX, flipY))
        return;
    Vec2 uv0 = sprite.uvMin(), uv1 = sprite.uvMax();
    if (flipX) std::swap(uv0.x, uv1.x);
    if (flipY) std::swap(uv0.y, uv1.y);
    const Vec3 corners[4] = {
        localToWorld.MultiplyPoint({lo.x, lo.y, 0}), localToWorld.MultiplyPoint({hi.x, lo.y, 0}),
        localToWorld.MultiplyPoint({hi.x, hi.y, 0}), localToWorld.MultiplyPoint({lo.x, hi.y, 0})};
    const DrawVertex quad[4] = {{corners[0].xy(), {uv0.x, uv0.y}, color},
                                {corners[1].xy(), {uv1.x, uv0.y}, color},
                                {corners[2].xy(), {uv1.x, uv1.y}, color},
                                {corners[3].xy(), {uv0.x, uv1.y}, color}};
    static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(sprite.texture().get(), quad, kQuadIndices);
}

void DrawContext::DrawQuad(const Sprite* sprite, Vec2 center, Vec2 size, float rotationDegrees,
                           Color color) {
    if (color.a <= 0) return;
    const float radians = rotationDegrees * kDeg2Rad;
    const float c = std::cos(radians), s = std::sin(radians);
    const Vec2 hx{c * size.x * 0.5f, s * size.x * 0.5f};
    const Vec2 hy{-s * size.y * 0.5f, c * size.y * 0.5f};
    if (blitRectangles_ &&
        TryBlit(sprite ? sprite->texture().get() : nullptr, sprite, center - hx - hy,
                center + hx - hy, center - hx + hy, color, false, false))
        return;
    const Vec2 uv0 = sprite ? sprite->uvMin() : Vec2{0, 0};
    const Vec2 uv1 = sprite ? sprite->uvMax() : Vec2{1, 1};
    const DrawVertex quad[4] = {{center - hx - hy, {uv0.x, uv0.y}, color},
                                {center + hx - hy, {uv1.x, uv0.y}, color},
                                {center + hx + hy, {uv1.x, uv1.y}, color},
                                {center - hx + hy, {uv0.x, uv1.y}, color}};
    static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(sprite ? sprite->texture().get() : nullptr, quad, kQuadIndices);
}

void DrawContext::Flush() {
    if (!batchOpen_ || indices_.empty()) {
        batchOpen_ = false;
        vertices_.clear();
        indices_.clear();
        return;
    }
    SDL_Texture* gpu =
        batchTexture_ ? const_cast<Texture*>(batchTexture_)->GpuCopy(renderer_) : nullptr;
    if (!batchTexture_ || gpu) {
        SDL_RenderGeometry(renderer_, gpu, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        ++geometryCalls_;
    }
    vertices_.clear();
    indices_.clear();
    batchOpen_ = false;
}

}  // namespace engine
