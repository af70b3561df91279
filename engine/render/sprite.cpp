#include "engine/render/sprite.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <optional>

#include "engine/assets/asset_paths.h"
#include "engine/assets/asset_preparation.h"
#include "engine/assets/resources.h"
#include "engine/core/background_jobs.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// A sprite by name: decoded, or still decoding on a background thread.
struct CacheEntry {
    std::shared_ptr<Sprite> sprite;  // null for a missing or broken file, remembered
    std::filesystem::path file;
    std::future<Texture::Decoded> decoding;  // valid until the sprite is made
    uint64_t askedInRound = 0;               // of preparations, when last prefetched
};

std::map<std::string, CacheEntry, std::less<>>& Cache() {
    static std::map<std::string, CacheEntry, std::less<>> cache;
    return cache;
}

// Unused sprites go with unused templates.
const bool kReleasedWithTemplates =
    (Resources::AddUnusedAssetsReleaser([](bool keep) { Sprite::ReleaseUnused(keep); }), true);

bool Decoding(const CacheEntry& entry) {
    return entry.decoding.valid();
}

// A loaded sprite: the whole texture, placed in the picture's frame when the bake kept only
// part of it (a frame that does not fit is reported, and the texels are shown as they are).
std::shared_ptr<Sprite> MakeSprite(std::string_view name, const std::filesystem::path& file,
                                   std::shared_ptr<Texture> texture,
                                   const std::optional<PictureFrame>& frame,
                                   const std::string& frameError) {
    if (!frameError.empty())
        Log::Error("Sprite " + file.string() + ": " + frameError + "; drawn as its texels are");
    if (!texture) return nullptr;
    texture->SetLabel(std::string(name));
    const PixelRect rect = texture->bounds();
    // Kept smaller than drawn: blend between the texels rather than show each as a block.
    if (frame && frame->content.width != rect.width) texture->SetSmoothScaling(true);
    return std::make_shared<Sprite>(std::move(texture), rect, Vec2{0.5f, 0.5f}, 100.0f,
                                    std::string(name),
                                    frame.value_or(PictureFrame::Whole(rect.width, rect.height)));
}

std::shared_ptr<Sprite> MakeSprite(std::string_view name, const std::filesystem::path& file,
                                   Texture::Decoded decoded) {
    const std::optional<PictureFrame> frame = decoded.frame;
    const std::string frameError = decoded.frameError;
    return MakeSprite(name, file, Texture::FromDecoded(file, std::move(decoded)), frame,
                      frameError);
}

// A sprite nothing has asked to decode yet: made from its file's header, its texels decoded
// once it is shown or read.
std::shared_ptr<Sprite> MakeUndecodedSprite(std::string_view name,
                                            const std::filesystem::path& file) {
    const Texture::Decoded header = Texture::ReadPngHeader(file);
    return MakeSprite(name, file, Texture::FromFile(file, header), header.frame, header.frameError);
}

// The sprite of a finished decoding (waiting for it if needed).
void Finish(std::string_view name, CacheEntry& entry) {
    if (!Decoding(entry)) return;
    // Rather than sit idle while the pool works through what was queued before this one.
    while (entry.decoding.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
           BackgroundJobs::Shared().RunOne()) {
    }
    entry.sprite = MakeSprite(name, entry.file, entry.decoding.get());
}

std::optional<std::filesystem::path> SpriteFile(std::string_view name) {
    std::string refusal;
    auto file = AssetPaths::Resolve(name, ".png", &refusal);
    if (!file && refusal.empty())
        Log::Error("Missing sprite: " + std::string(name) + ".png is in no asset folder");
    return file;
}

}  // namespace

Sprite::Sprite(std::shared_ptr<Texture> texture, PixelRect rect, Vec2 pivot, float pixelsPerUnit,
               std::string name, PictureFrame frame)
    : texture_(std::move(texture)),
      rect_(rect),
      frame_(frame.width > 0 && frame.height > 0 ? frame
                                                 : PictureFrame::Whole(rect.width, rect.height)),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f),
      name_(std::move(name)) {}

bool Sprite::placed() const {
    return !(frame_ == PictureFrame::Whole(rect_.width, rect_.height));
}

Color32 Sprite::PictureTexel(int x, int y) const {
    if (!texture_) return {};
    x = std::clamp(x, 0, frame_.width - 1);
    y = std::clamp(y, 0, frame_.height - 1);
    const PixelRect& c = frame_.content;
    if (x < c.x || y < c.y || x >= c.x + c.width || y >= c.y + c.height) return {};
    return texture_->GetPixel(
        rect_.x + static_cast<int>(int64_t(x - c.x) * rect_.width / c.width),
        rect_.y + static_cast<int>(int64_t(y - c.y) * rect_.height / c.height));
}

Vec2 Sprite::contentMinLocal() const {
    return minLocal() + Vec2{frame_.content.x / pixelsPerUnit_, frame_.content.y / pixelsPerUnit_};
}

Vec2 Sprite::contentMaxLocal() const {
    return contentMinLocal() +
           Vec2{frame_.content.width / pixelsPerUnit_, frame_.content.height / pixelsPerUnit_};
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Vec2 pivot,
                                       float pixelsPerUnit) {
    if (!texture) return nullptr;
    const PixelRect rect = texture->bounds();
    return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Load(std::string_view name) {
    auto it = Cache().find(name);
    if (it == Cache().end()) {
        // A missing sprite is remembered too, so it is reported once rather than every frame.
        it = Cache().emplace(std::string(name), CacheEntry{}).first;
        if (auto file = SpriteFile(name)) {
            it->second.file = *file;
            it->second.sprite = MakeUndecodedSprite(name, *file);
        }
    }
    Finish(name, it->second);
    return it->second.sprite;
}

std::function<bool()> Sprite::Prefetch(std::string_view name) {
    const auto ready = [key = std::string(name)] {
        auto it = Cache().find(key);
        return it == Cache().end() || !Decoding(it->second) ||
               it->second.decoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    if (auto it = Cache().find(name); it != Cache().end()) {
        it->second.askedInRound = AssetPreparation::Round();
        // Made before anything asked for its texels, or has given them back since.
        if (it->second.sprite && !it->second.sprite->texture()->resident())
            return it->second.sprite->texture()->Prepare();
        return ready;
    }
    auto file = SpriteFile(name);
    CacheEntry& entry = Cache().emplace(std::string(name), CacheEntry{}).first->second;
    entry.askedInRound = AssetPreparation::Round();
    if (!file) return ready;  // reported now, and remembered as missing
    entry.file = *file;
    auto promise = std::make_shared<std::promise<Texture::Decoded>>();
    entry.decoding = promise->get_future();
    BackgroundJobs::Shared().Run(
        [promise, path = *file] { promise->set_value(Texture::DecodePng(path)); });
    return ready;
}

void Sprite::ReleaseUnused(bool keepThisRound) {
    const size_t before = Cache().size();
    // Freeing a stage's worth of pictures takes the frame several milliseconds: their texels
    // are freed on a background thread (the textures themselves belong to this one), before
    // and apart from the next stage's decodes queued just ahead: otherwise both stages'
    // pictures are held at once, and that moment was the run's peak.
    auto texels = std::make_shared<std::vector<Texture::Texels>>();
    std::erase_if(Cache(), [&](const auto& item) {
        const CacheEntry& entry = item.second;
        // A decoding sprite is wanted soon; a missing one stays remembered as missing.
        // A sprite made from this one with another pivot holds the texture, not the entry.
        const bool unused = !Decoding(entry) && entry.sprite && entry.sprite.use_count() <= 1 &&
                            entry.sprite->texture().use_count() <= 1 &&
                            !(keepThisRound && entry.askedInRound == AssetPreparation::Round());
        if (unused) texels->push_back(entry.sprite->texture()->TakeTexels());
        return unused;
    });
    int64_t released = 0;
    for (const Texture::Texels& t : *texels) released += t.bytes();
    if (!texels->empty()) BackgroundJobs::Shared().RunFirstAlone([texels] { texels->clear(); });
    const CacheStats kept = cacheStats();
    Log::Info("Sprites: " + std::to_string(before - Cache().size()) + " released (" +
              std::to_string(released / (1024 * 1024)) + " MiB), " + std::to_string(kept.sprites) +
              " kept (" + std::to_string(kept.texels * 4 / (1024 * 1024)) + " MiB of texels)");
}

Sprite::CacheStats Sprite::cacheStats() {
    CacheStats stats;
    for (auto& [name, entry] : Cache()) {
        if (Decoding(entry) &&
            entry.decoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            Finish(name, entry);
        if (!entry.sprite) continue;
        ++stats.sprites;
        if (!entry.sprite->texture()->resident()) continue;
        stats.texels += static_cast<int64_t>(entry.sprite->texture()->width()) *
                        entry.sprite->texture()->height();
    }
    return stats;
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
