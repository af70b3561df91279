#include "engine/render/draw_context.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
    if (!blitRectangles_) {
        for (int i : indices) indices_.push_back(base + i);
        return;
    }
    // UI meshes are mostly quads (images, nine-slice pieces, glyph blocks) that stay upright
    // rectangles on the target; those are copied, the rest stay triangles, in drawing order.
    size_t i = 0;
    for (; i + 6 <= indices.size(); i += 6) {
        const std::span<const int> six = indices.subspan(i, 6);
        if (six[3] == six[0] && six[4] == six[2] && TryBlitQuad(texture, base, six)) continue;
        for (int k : six) indices_.push_back(base + k);
    }
    for (; i < indices.size(); ++i) indices_.push_back(base + indices[i]);
}

bool DrawContext::TryBlitQuad(const Texture* texture, int base, std::span<const int> six) {
    const SDL_Vertex* v[4] = {&vertices_[base + six[0]], &vertices_[base + six[1]],
                              &vertices_[base + six[2]], &vertices_[base + six[5]]};
    for (int k = 1; k < 4; ++k)
        if (std::memcmp(&v[k]->color, &v[0]->color, sizeof(SDL_Color)) != 0) return false;
    // Corners a, b, c, d in order round the quad: each edge must run along one axis, and the
    // texture coordinates must change only along the same axis.
    constexpr float kEpsilon = 1e-3f;
    auto same = [](float p, float q) { return std::fabs(p - q) <= kEpsilon; };
    auto sameUv = [](float p, float q) { return std::fabs(p - q) <= 1e-5f; };
    const bool abHorizontal = same(v[0]->position.y, v[1]->position.y);
    for (int k = 0; k < 4; ++k) {
        const SDL_Vertex& p = *v[k];
        const SDL_Vertex& q = *v[(k + 1) % 4];
        const bool horizontal = (k % 2 == 0) == abHorizontal;
        if (horizontal ? !same(p.position.y, q.position.y) || !sameUv(p.tex_coord.y, q.tex_coord.y)
                       : !same(p.position.x, q.position.x) || !sameUv(p.tex_coord.x, q.tex_coord.x))
            return false;
    }
    const SDL_Vertex& lo = *v[0];
    const SDL_Vertex& hi = *v[2];  // the corner across from a
    float x0 = lo.position.x, x1 = hi.position.x, y0 = lo.position.y, y1 = hi.position.y;
    float u0 = lo.tex_coord.x, u1 = hi.tex_coord.x, t0 = lo.tex_coord.y, t1 = hi.tex_coord.y;
    if (x0 > x1) std::swap(x0, x1), std::swap(u0, u1);
    if (y0 > y1) std::swap(y0, y1), std::swap(t0, t1);
    if (x1 - x0 < kEpsilon || y1 - y0 < kEpsilon) return true;  // nothing to see
    const bool flipX = u0 > u1, flipY = t0 > t1;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(t0, t1);

    SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    SDL_Rect src{0, 0, 1, 1};
    if (texture) {
        // The source must be whole texels: round each edge to the nearest one and move the
        // target edge with it, so texels keep their place on screen (a fill bar's cut edge
        // moves by at most half a texel).
        const float w = static_cast<float>(texture->width()),
                    h = static_cast<float>(texture->height());
        if (u1 - u0 <= 0 || t1 - t0 <= 0) return false;
        const float pxPerTexelX = dst.w / ((u1 - u0) * w), pxPerTexelY = dst.h / ((t1 - t0) * h);
        const int sx0 = static_cast<int>(std::lround(u0 * w)),
                  sx1 = static_cast<int>(std::lround(u1 * w));
        const int sy0 = static_cast<int>(std::lround(t0 * h)),
                  sy1 = static_cast<int>(std::lround(t1 * h));
        if (sx1 <= sx0 || sy1 <= sy0) return true;  // less than half a texel
        const float left = (sx0 - u0 * w) * pxPerTexelX, right = (sx1 - u1 * w) * pxPerTexelX;
        const float top = (sy0 - t0 * h) * pxPerTexelY, bottom = (sy1 - t1 * h) * pxPerTexelY;
        src = {sx0, sy0, sx1 - sx0, sy1 - sy0};
        // A mirrored copy takes its rounding from the other side.
        dst.x += flipX ? -right : left;
        dst.w += right - left;
        dst.y += flipY ? -bottom : top;
        dst.h += bottom - top;
    }
    int flip = SDL_FLIP_NONE;
    if (flipX) flip |= SDL_FLIP_HORIZONTAL;
    if (flipY) flip |= SDL_FLIP_VERTICAL;
    // What was batched before lies below this. The batch may still be open for this call's
    // own vertices: flush only the indices and keep the vertices where they are.
    FlushIndices();
    return BlitRect(texture, src, dst, 0, static_cast<SDL_RendererFlip>(flip), lo.color);
}

bool DrawContext::BlitRect(const Texture* texture, const SDL_Rect& src, const SDL_FRect& dst,
                           double angle, SDL_RendererFlip flip, SDL_Color c) {
    if (!texture) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &dst);
        ++blitCalls_;
        return true;
    }
    SDL_Texture* gpu = const_cast<Texture*>(texture)->GpuCopy(renderer_);
    if (!gpu) return true;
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
        SDL_RenderCopyExF(renderer_, gpu, &src, &dst, angle, nullptr, flip);
    SDL_SetTextureColorMod(gpu, 255, 255, 255);
    SDL_SetTextureAlphaMod(gpu, 255);
    ++blitCalls_;
    return true;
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

    if (!texture && angle != 0) return false;
    SDL_Rect src{0, 0, 1, 1};
    if (texture) {
        src = {0, 0, texture->width(), texture->height()};
        if (region) {
            const PixelRect& r = region->rect();
            src = {r.x, texture->height() - r.y - r.height, r.width, r.height};
        }
    }
    Flush();  // whatever was batched lies below this
    return BlitRect(texture, src, dst, angle, static_cast<SDL_RendererFlip>(flip), ToSdl(color));
}

void DrawContext::DrawSprite(const Sprite& sprite, const Mat4& localToWorld, Color color,
                             bool flipX, bool flipY) {
    if (color.a <= 0) return;
    Vec2 lo = sprite.contentMinLocal(), hi = sprite.contentMaxLocal();
    if (sprite.placed()) {
        // A mirrored picture mirrors where its texels sit in it too.
        const Vec2 sum = sprite.minLocal() + sprite.maxLocal();
        const Vec2 was = lo;
        if (flipX) lo.x = sum.x - hi.x, hi.x = sum.x - was.x;
        if (flipY) lo.y = sum.y - hi.y, hi.y = sum.y - was.y;
    }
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
    if (sprite && sprite->placed()) {
        // The quad is the whole picture; its texels cover only their part of it.
        const PictureFrame& f = sprite->frame();
        const Vec2 part{static_cast<float>(f.content.width) / f.width,
                        static_cast<float>(f.content.height) / f.height};
        const Vec2 offset{((f.content.x + f.content.width * 0.5f) / f.width - 0.5f) * size.x,
                          ((f.content.y + f.content.height * 0.5f) / f.height - 0.5f) * size.y};
        center = center + Vec2{c * offset.x - s * offset.y, s * offset.x + c * offset.y};
        size = {size.x * part.x, size.y * part.y};
    }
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

void DrawContext::FlushIndices() {
    if (!batchOpen_ || indices_.empty()) return;
    SDL_Texture* gpu =
        batchTexture_ ? const_cast<Texture*>(batchTexture_)->GpuCopy(renderer_) : nullptr;
    if (!batchTexture_ || gpu) {
        SDL_RenderGeometry(renderer_, gpu, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        ++geometryCalls_;
    }
    indices_.clear();
}

void DrawContext::Flush() {
    FlushIndices();
    vertices_.clear();
    indices_.clear();
    batchOpen_ = false;
}

}  // namespace engine
