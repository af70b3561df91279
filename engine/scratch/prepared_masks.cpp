#include "engine/scratch/prepared_masks.h"

#include <atomic>
#include <map>
#include <memory>

#include "engine/assets/resources.h"
#include "engine/core/background_jobs.h"
#include "engine/render/sprite.h"

namespace engine {

namespace {

// What the background job works on and hands back; only `done` is read meanwhile.
struct Work {
    MaskFilter filter;
    FilteredMask result;
    std::atomic<bool> done{false};
};

struct Entry {
    std::string sprite;
    int divisor = 1;
    AssetPreparation::Ready decoded;  // the sprite's own preparation
    SpritePtr picture;                // its texture held (Texture::Hold) until the work is done
    std::shared_ptr<Work> work;       // once the sprite's texels are in
    uint64_t askedInRound = 0;

    Entry() = default;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry() {
        if (picture) picture->texture()->Release();
    }
};

std::map<std::string, Entry>& Entries() {
    static std::map<std::string, Entry> entries;
    return entries;
}

const bool kReleasedWithTemplates =
    (Resources::AddUnusedAssetsReleaser([](bool keep) { PreparedMasks::ReleaseUnused(keep); }),
     true);

bool Running(const Entry& e) {
    return e.work && !e.work->done.load(std::memory_order_acquire);
}

// Moves the preparation on: starts the filter once the sprite is decoded. True once there is
// nothing more to wait for.
bool Advance(const std::string& key) {
    auto it = Entries().find(key);
    if (it == Entries().end()) return true;  // taken, or let go
    Entry& e = it->second;
    if (e.work) return !Running(e);
    if (!e.picture) {
        if (!e.decoded()) return false;
        // Decoded: this only makes its texture.
        SpritePtr picture = Sprite::Load(e.sprite);
        if (!picture ||
            !MaskFilterFor(*picture, e.divisor)) {  // missing or empty: the build says so
            Entries().erase(it);
            return true;
        }
        // Its texels stay while the work reads them; ones given back meanwhile are decoded
        // again in the background.
        picture->texture()->Hold();
        e.picture = std::move(picture);
    }
    if (!e.picture->texture()->resident()) return false;
    // Read here first: texels held at three bytes are widened by their first read, which must
    // not happen on the worker.
    e.picture->texture()->pixels();
    const std::optional<MaskFilter> filter = MaskFilterFor(*e.picture, e.divisor);
    e.work = std::make_shared<Work>();
    e.work->filter = *filter;
    BackgroundJobs::Shared().Run([work = e.work] {
        const PixelRect& window = work->filter.window;
        const size_t texels = static_cast<size_t>(window.width) * window.height;
        work->result.texels.assign(texels, Color32{});
        work->result.baseAlpha.assign(texels, 0);
        FilterMaskRows(work->filter, 0, window.height, work->result.texels, work->result.baseAlpha);
        work->done.store(true, std::memory_order_release);
    });
    return false;
}

}  // namespace

AssetPreparation::Ready PreparedMasks::Prepare(const std::string& sprite, int divisor) {
    const std::string key = sprite + "@" + std::to_string(divisor);
    auto [it, fresh] = Entries().try_emplace(key);
    Entry& e = it->second;
    e.askedInRound = AssetPreparation::Round();
    if (fresh) {
        e.sprite = sprite;
        e.divisor = divisor;
        e.decoded = Sprite::Prefetch(sprite);
    }
    return [key] { return Advance(key); };
}

std::optional<FilteredMask> PreparedMasks::Take(const MaskFilter& filter) {
    for (auto it = Entries().begin(); it != Entries().end(); ++it) {
        Entry& e = it->second;
        if (!e.work || Running(e) || !(e.work->filter == filter)) continue;
        FilteredMask result = std::move(e.work->result);
        Entries().erase(it);
        return result;
    }
    return std::nullopt;
}

int PreparedMasks::waiting() {
    int n = 0;
    for (const auto& [key, e] : Entries()) n += e.work && !Running(e);
    return n;
}

void PreparedMasks::ReleaseUnused(bool keepThisRound) {
    std::erase_if(Entries(), [&](const auto& item) {
        const Entry& e = item.second;
        // A running job reads the picture's texels: they stay until it is done.
        return !Running(e) && !(keepThisRound && e.askedInRound == AssetPreparation::Round());
    });
}

}  // namespace engine
