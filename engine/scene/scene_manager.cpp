/*
 * Switches the world between scenes named by index in a build list. Asynchronous loads wait in a
 * queue that an end-of-frame hook polls, while the immediate path loads and switches within the
 * call. Both go through Activate, which clears the old objects, builds the new ones and then tells
 * the listeners.
 */
#include "engine/scene/scene_manager.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace engine {

SceneManager::SceneManager(World& world) : world_(world) {
    hook_ = world.AddHook(FramePhase::EndOfFrame, [this] { Step(); });
}

SceneManager::~SceneManager() {
    // The hook's lambda captures this, so it must not outlive the manager.
    world_.RemoveHook(hook_);
}

void SceneManager::SetBuildList(std::vector<std::string> sceneNames) {
    buildList_ = std::move(sceneNames);
    buildListLoaded_ = true;
}

const std::vector<std::string>& SceneManager::buildList() {
    if (!buildListLoaded_) {
        // Set before the read, so a missing or malformed list is logged once and stays empty until
        // SetBuildList replaces it.
        buildListLoaded_ = true;
        nlohmann::json doc;
        std::string error;
        if (!Resources::LoadJson("scenes/build", doc, error)) {
            Log::Error("No scene list: " + error);
        } else if (!doc.is_array()) {
            Log::Error("scenes/build.json: expected a list of scene names");
        } else {
            for (size_t i = 0; i < doc.size(); ++i) {
                if (doc[i].is_string()) {
                    buildList_.push_back(doc[i].get<std::string>());
                } else {
                    Log::Error("scenes/build.json: [" + std::to_string(i) +
                               "]: expected a scene name");
                    // An empty name holds the place so later scenes keep their index: in ["a", 5,
                    // "b"], "b" stays 2 and loading 1 is refused.
                    buildList_.push_back("");
                }
            }
        }
    }
    return buildList_;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadScene(int buildIndex) {
    return LoadSceneAsync(buildIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneIndex = buildIndex;
    const auto& list = buildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size()) || list[buildIndex].empty()) {
        Log::Error("Scene " + std::to_string(buildIndex) + " is not in the build list");
        op->failed = true;
        op->isDone = true;
        return op;
    }
    op->request = Resources::LoadAsync(list[static_cast<size_t>(buildIndex)]);
    operations_.push_back(op);
    return op;
}

bool SceneManager::LoadSceneImmediate(int buildIndex) {
    const auto& list = buildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size()) || list[buildIndex].empty()) {
        Log::Error("Scene " + std::to_string(buildIndex) + " is not in the build list");
        return false;
    }
    TemplatePtr scene = Resources::Load(list[static_cast<size_t>(buildIndex)]);
    return scene && Activate(buildIndex, scene);
}

void SceneManager::Step() {
    // A scene activated here may start another load; work on a snapshot.
    auto ops = operations_;
    for (auto& op : ops) {
        if (op->isDone) continue;
        if (!op->request->isDone) {
            op->progress = 0.9f * op->request->progress;
            continue;
        }
        if (!op->request->asset) {
            Log::Error("Failed to load scene " + std::to_string(op->sceneIndex));
            // A failed load leaves the current scene in place and skips the completed callbacks;
            // failed tells it from a success.
            op->failed = true;
            op->isDone = true;
            continue;
        }
        op->progress = 0.9f;
        // A held load stays queued at 0.9 and is looked at again on the next Step.
        if (!op->allowSceneActivation) continue;
        Activate(op->sceneIndex, op->request->asset);
        op->progress = 1;
        op->isDone = true;
        for (auto& fn : op->completed) fn();
    }
    // Erases from the member, not the snapshot, so loads queued during an activation are kept for
    // the next Step.
    std::erase_if(operations_, [](const auto& op) { return op->isDone; });
}

bool SceneManager::Activate(int index, const TemplatePtr& scene) {
    world_.DestroySceneObjects();
    // Set before building, so code asking for the active index while objects are made gets the new
    // one.
    active_ = index;
    scene->InstantiateAll(world_);
    Log::Info("Scene " + std::to_string(index) + " built, " +
              std::to_string(Application::residentBytes() >> 20) +
              " MiB resident: " + Texture::HeldPixelsSummary());
    loaded_.Raise(index);
    return true;
}

}  // namespace engine
