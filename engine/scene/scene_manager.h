#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/listeners.h"
#include "engine/core/world.h"

namespace engine {

// A scene load in progress. Loading stops at 0.9 while allowSceneActivation is false; the
// scene switches at the end of the frame in which it is allowed and loaded.
struct AsyncOperation {
    int sceneIndex = -1;
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    bool failed = false;
    std::shared_ptr<ResourceRequest> request;
    std::vector<std::function<void()>> completed;
};

// Scenes by build index, listed in the asset "scenes/build" (a JSON list of template names).
// Activating a scene destroys every object not kept with World::MarkPersistent and builds
// the new scene's objects.
class SceneManager : public WorldService {
  public:
    explicit SceneManager(World& world);
    ~SceneManager() override;

    static SceneManager& Get() { return World::Current().Service<SceneManager>(); }

    // Replaces the build list (tests, tools); by default it is read from "scenes/build".
    void SetBuildList(std::vector<std::string> sceneNames);
    const std::vector<std::string>& buildList();
    int sceneCount() { return static_cast<int>(buildList().size()); }
    int activeSceneIndex() const { return active_; }

    // Loads and switches at the end of this frame (or when the load finishes).
    std::shared_ptr<AsyncOperation> LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Switches now, outside the frame (start-up). False when the scene cannot be loaded.
    bool LoadSceneImmediate(int buildIndex);

    int AddSceneLoadedListener(std::function<void(int)> listener) {
        return loaded_.Add(std::move(listener));
    }
    void RemoveSceneLoadedListener(int id) { loaded_.Remove(id); }

  private:
    void Step();
    bool Activate(int index, const TemplatePtr& scene);

    World& world_;
    int hook_ = 0;
    int active_ = -1;
    bool buildListLoaded_ = false;
    std::vector<std::string> buildList_;
    std::vector<std::shared_ptr<AsyncOperation>> operations_;
    Listeners<void(int)> loaded_;
};

}  // namespace engine
