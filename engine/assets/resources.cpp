#include "engine/assets/resources.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/assets/asset_paths.h"
#include "engine/assets/asset_preparation.h"
#include "engine/core/application.h"
#include "engine/core/background_jobs.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"

namespace engine {

using nlohmann::json;

namespace {

std::map<std::string, TemplatePtr>& Cache() {
    static std::map<std::string, TemplatePtr> cache;
    return cache;
}

// What each cached template's build needs prepared (its sprites' decoding).
std::map<std::string, std::vector<AssetPreparation::Note>>& Preparations() {
    static std::map<std::string, std::vector<AssetPreparation::Note>> notes;
    return notes;
}

std::vector<AssetPreparation::Ready> StartPreparations(const std::string& name) {
    auto it = Preparations().find(name);
    return it == Preparations().end() ? std::vector<AssetPreparation::Ready>{}
                                      : AssetPreparation::StartAll(it->second);
}

bool AllReady(const std::vector<AssetPreparation::Ready>& preparing) {
    return std::all_of(preparing.begin(), preparing.end(),
                       [](const auto& ready) { return ready(); });
}

bool PreparationsDone(ResourceRequest& r);

std::vector<std::shared_ptr<ResourceRequest>>& Pending() {
    static std::vector<std::shared_ptr<ResourceRequest>> pending;
    return pending;
}

// Runs the asynchronous loads once per frame of the world it belongs to.
class AsyncLoader : public WorldService {
  public:
    explicit AsyncLoader(World& world) : world_(world) {
        hook_ = world.AddHook(FramePhase::AfterUpdate, [] { Resources::StepAsync(); });
    }
    ~AsyncLoader() override { world_.RemoveHook(hook_); }

  private:
    World& world_;
    int hook_;
};

bool ReadFile(const std::string& name, const char* extension, std::string& text,
              std::string& error) {
    std::string refusal;
    auto path = AssetPaths::Resolve(name, extension, &refusal);
    if (!path) {
        error = refusal.empty() ? name + extension + ": not found in the asset folders"
                                : "refused resource name: " + refusal;
        return false;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        error = name + extension + ": cannot be read";
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

bool ParseJson(const std::string& assetFile, const std::string& text, json& out,
               std::string& error) {
    if (ParseJsonText(text, out, error)) return true;
    error = assetFile + ": " + error;
    return false;
}

}  // namespace

TemplatePtr Resources::Parse(const std::string& name, const std::string& text, std::string& error,
                             std::vector<std::string>& loading) {
    json doc;
    if (!ParseJson(name + ".json", text, doc, error)) return nullptr;
    loading.push_back(name);
    AssetPreparation::Collect collect;
    NestedTemplateLoader nested = [&loading](const std::string& inner, std::string& err) {
        // Each level is checked on the way down; past this depth the stack would be at risk.
        constexpr size_t kMaxDepth = 1000;
        if (loading.size() >= kMaxDepth) {
            err = "templates nest more than " + std::to_string(kMaxDepth) + " deep";
            return TemplatePtr{};
        }
        auto cycle = std::find(loading.begin(), loading.end(), inner);
        if (cycle != loading.end()) {
            std::string chain;
            for (auto it = cycle; it != loading.end(); ++it) chain += *it + " -> ";
            err = "template '" + inner + "' contains itself (" + chain + inner + ")";
            return TemplatePtr{};
        }
        return LoadChecked(inner, err, loading);
    };
    TemplatePtr t = Template::FromJson(name + ".json", doc, nested, error);
    loading.pop_back();
    if (t) Preparations()[name] = collect.Take();
    return t;
}

TemplatePtr Resources::LoadChecked(const std::string& name, std::string& error,
                                   std::vector<std::string>& loading) {
    auto it = Cache().find(name);
    if (it != Cache().end()) {
        // A template checked before, inside one being checked now: its needs count for both.
        for (const auto& note : Preparations()[name])
            AssetPreparation::Add(note.key, note.start, note.hidden);
        return it->second;
    }
    std::string text;
    if (!ReadFile(name, ".json", text, error)) return nullptr;
    TemplatePtr t = Parse(name, text, error, loading);
    if (t) Cache()[name] = t;
    return t;
}

TemplatePtr Resources::Load(const std::string& name) {
    std::string error;
    std::vector<std::string> loading;
    TemplatePtr t = LoadChecked(name, error, loading);
    if (!t) Log::Error("Failed to load asset: " + error);
    // All of its sprites decode side by side while the build takes them one by one.
    if (t) StartPreparations(name);
    return t;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(const std::string& name,
                                                      bool releaseUnusedFirst) {
    auto request = std::make_shared<ResourceRequest>();
    request->name = name;
    request->releaseUnusedFirst = releaseUnusedFirst;
    auto it = Cache().find(name);
    // A release first waits for a step: what is destroyed this frame still holds its assets.
    if (it != Cache().end() && !releaseUnusedFirst) {
        request->asset = it->second;
        request->preparing = StartPreparations(name);
        request->stage = 2;
        request->progress = 0.9f;
        if (PreparationsDone(*request)) {
            request->stage = 3;
            request->isDone = true;
            request->progress = 1;
            return request;
        }
    }
    if (World* w = World::CurrentOrNull()) w->Service<AsyncLoader>();
    Pending().push_back(request);
    return request;
}

namespace {
// Gives the background decoders up to one slice of this frame, returning as soon as all is
// ready. The wait only watches: a decode taken on here could run far past the slice.
void WaitOneSlice(const std::vector<AssetPreparation::Ready>& preparing) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::microseconds(Resources::kPreparationSliceMicros);
    while (!AllReady(preparing) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

// True when the request may finish now. In a reproducible run that is decided by frames alone
// (see ResourceRequest); the last frame waits for what is left, decoding what is still queued
// itself. Otherwise once everything is ready.
bool PreparationsDone(ResourceRequest& r) {
    if (Application::isReproducible()) {
        if (r.preparing.empty()) return true;
        // The frame that started the work has done its share (the read, the check): the
        // slices begin on the next.
        if (++r.framesPreparing < Resources::kReproduciblePreparationFrames) {
            if (r.framesPreparing > 1) WaitOneSlice(r.preparing);
            return false;
        }
        for (const auto& ready : r.preparing)
            while (!ready())
                if (!BackgroundJobs::Shared().RunOne()) std::this_thread::yield();
    } else if (!AllReady(r.preparing)) {
        return false;
    }
    r.preparing.clear();
    return true;
}
}  // namespace

void Resources::StepAsync() {
    auto pending = Pending();  // a finishing load may start another
    for (auto& r : pending) {
        if (r->isDone) continue;
        if (r->stage == 0) {
            if (ReadFile(r->name, ".json", r->text, r->error)) {
                r->stage = 1;
                r->progress = 0.5f;
                continue;
            }
        } else if (r->stage == 1) {
            auto cached = Cache().find(r->name);
            if (cached != Cache().end()) {
                r->asset = cached->second;
            } else {
                std::vector<std::string> loading;
                r->asset = Parse(r->name, r->text, r->error, loading);
                if (r->asset) Cache()[r->name] = r->asset;
            }
            r->text.clear();
            if (r->asset) {
                // What this load asks for is known once its preparations are under way, and
                // what it does not ask for is let go then. The decodes wait until that is
                // freed: the memory of two stages' pictures at once was the run's peak.
                std::optional<BackgroundJobs::Held> decodesWait;
                if (r->releaseUnusedFirst) {
                    AssetPreparation::NewRound();
                    decodesWait.emplace(BackgroundJobs::Shared());
                }
                r->preparing = StartPreparations(r->name);
                if (r->releaseUnusedFirst) UnloadUnusedAssets(/*keepThisRound=*/true);
                r->stage = 2;
                r->progress = 0.9f;
            }
        }
        if (r->stage == 2 && !PreparationsDone(*r)) continue;
        if (!r->asset) Log::Error("Failed to load asset: " + r->error);
        r->stage = 3;
        r->progress = 1;
        r->isDone = true;
    }
    std::erase_if(Pending(), [](const auto& r) { return r->isDone; });
}

bool Resources::LoadJson(const std::string& name, json& out, std::string& error) {
    std::string text;
    if (!ReadFile(name, ".json", text, error)) return false;
    return ParseJson(name + ".json", text, out, error);
}

void Resources::ClearCache() {
    Cache().clear();
    Preparations().clear();
}

namespace {
std::vector<void (*)(bool)>& Releasers() {
    static std::vector<void (*)(bool)> releasers;
    return releasers;
}
}  // namespace

void Resources::AddUnusedAssetsReleaser(void (*release)(bool keepThisRound)) {
    Releasers().push_back(release);
}

void Resources::UnloadUnusedAssets(bool keepThisRound) {
    std::erase_if(Cache(), [](const auto& entry) {
        if (entry.second.use_count() > 1) return false;
        Preparations().erase(entry.first);
        return true;
    });
    for (auto release : Releasers()) release(keepThisRound);
}

GameObject* Instantiate(const std::string& templateName, Transform* parent) {
    TemplatePtr t = Resources::Load(templateName);
    if (!t) return nullptr;
    return t->Instantiate(World::Current(), parent);
}

}  // namespace engine
