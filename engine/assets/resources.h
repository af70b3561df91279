#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/world.h"

namespace engine {

// An asynchronous template load. It advances once per frame (read, parse, check), then waits
// for what its build needs decoded in the background (sprites). With a display it is done
// once that is ready, so no frame waits. In a reproducible run (headless, or recorded) it is
// done a set number of frames after the check whatever the machine, so every run is the same:
// each of those frames gives the decoders a short slice of wall time, and the last one takes
// whatever is still left.
struct ResourceRequest {
    std::string name;
    bool isDone = false;
    float progress = 0;
    TemplatePtr asset;  // null when the load failed
    std::string error;

    bool releaseUnusedFirst = false;  // see Resources::LoadAsync
    int stage = 0;                    // 0 read, 1 parse and check, 2 wait for preparations, 3 done
    std::string text;
    std::vector<std::function<bool()>> preparing;
    int framesPreparing = 0;  // frames spent in stage 2
};

// Templates by resource name from the asset roots, cached once loaded.
class Resources {
  public:
    // Null, with a log line naming the asset and what is wrong, when it cannot be loaded.
    static TemplatePtr Load(const std::string& name);
    // releaseUnusedFirst: as the template's preparations start (its sprites begin to decode),
    // the cached assets that nothing holds and that it does not ask for go (what a stage that
    // has just been taken down leaves behind), so two stages' pictures are never held side by
    // side, while those both show stay. The release comes on a later frame than the call,
    // once objects destroyed meanwhile have let go of theirs.
    static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& name,
                                                      bool releaseUnusedFirst = false);
    // Reads a JSON document by resource name ("scenes/build"), with the same name rules.
    static bool LoadJson(const std::string& name, nlohmann::json& out, std::string& error);
    static void ClearCache();
    // Drops cached templates, and the cached assets of other kinds (sprites), that nothing
    // else holds. Called once the next stage is built, what it shares with the last survives.
    // keepThisRound: what the preparations of this round (AssetPreparation::Round) ask for
    // stays too.
    static void UnloadUnusedAssets(bool keepThisRound = false);
    // Another kind of cached asset drops what is unused with the templates.
    static void AddUnusedAssetsReleaser(void (*release)(bool keepThisRound));

    // Advances pending asynchronous loads by one step; the world runs it once per frame.
    static void StepAsync();

    // In a reproducible run, the frames a load with something to prepare spends preparing, and
    // the most wall time each of them waits for it: the decoding is spread over the frames of
    // the fade that hides the load rather than landing on one.
    static constexpr int kReproduciblePreparationFrames = 12;
    static constexpr int kPreparationSliceMicros = 4000;

  private:
    static TemplatePtr LoadChecked(const std::string& name, std::string& error,
                                   std::vector<std::string>& loading);
    static TemplatePtr Parse(const std::string& name, const std::string& text, std::string& error,
                             std::vector<std::string>& loading);
};

// Instantiates a template by name under parent; null (with a log line) when it cannot be loaded.
GameObject* Instantiate(const std::string& templateName, Transform* parent = nullptr);

}  // namespace engine
