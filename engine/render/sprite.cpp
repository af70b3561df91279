#include "engine/render/sprite.h"

#include <map>

#include "engine/assets/asset_paths.h"
#include "engine/core/log.h"

namespace engine {

namespace {

std::map<std::string, std::shared_ptr<Sprite>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<Sprite>, std::less<>> cache;
    return cache;
}

}  // namespace

Sprite::Sprite(std::shared_ptr<Texture> texture, PixelRect rect, Vec2 pivot, float pixelsPerUnit,
               std::string name)
    : texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f),
      name_(std::move(name)) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Vec2 pivot,
                                       float pixelsPerUnit) {
    if (!texture) return nullptr;
    const PixelRect rect = texture->bounds();
    return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Load(std::string_view name) {
    if (auto it = Cache().find(name); it != Cache().end()) return it->second;
    std::shared_ptr<Sprite> sprite;
    std::string refusal;
    if (auto file = AssetPaths::Resolve(name, ".png", &refusal)) {
        if (auto texture = Texture::LoadPng(*file)) {
            const PixelRect rect = texture->bounds();
            sprite = std::make_shared<Sprite>(std::move(texture), rect, Vec2{0.5f, 0.5f}, 100.0f,
                                              std::string(name));
        }
    } else if (refusal.empty()) {
        Log::Error("Missing sprite: " + std::string(name) + ".png is in no asset folder");
    }
    // A missing sprite is remembered too, so it is reported once rather than every frame.
    Cache().emplace(std::string(name), sprite);
    return sprite;
}

void Sprite::ClearCache() {
    Cache().clear();
}

Vec2 Sprite::uvMin() const {
    if (!texture_) return {0, 0};
    return {static_cast<float>(rect_.x) / texture_->width(),
            static_cast<float>(rect_.y) / texture_->height()};
}

Vec2 Sprite::uvMax() const {
    if (!texture_) return {1, 1};
    return {static_cast<float>(rect_.x + rect_.width) / texture_->width(),
            static_cast<float>(rect_.y + rect_.height) / texture_->height()};
}

}  // namespace engine
