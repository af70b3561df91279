#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/world.h"

namespace engine {

// An asynchronous template load. It advances once per frame (read, parse, check), so
// headless runs see it finish on the same frame every time.
struct ResourceRequest {
    std::string name;
    bool isDone = false;
    float progress = 0;
    TemplatePtr asset;  // null when the load failed
    std::string error;

    int stage = 0;  // 0 read, 1 parse and check, 2 done
    std::string text;
};

// Templates by resource name from the asset roots, cached once loaded.
class Resources {
  public:
    // Null, with a log line naming the asset and what is wrong, when it cannot be loaded.
    static TemplatePtr Load(const std::string& name);
    static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& name);
    // Reads a JSON document by resource name ("scenes/build"), with the same name rules.
    static bool LoadJson(const std::string& name, nlohmann::json& out, std::string& error);
    static void ClearCache();
    // Drops cached templates nothing else holds (after a stage switch).
    static void UnloadUnusedAssets();

    // Advances pending asynchronous loads by one step; the world runs it once per frame.
    static void StepAsync();

  private:
    static TemplatePtr LoadChecked(const std::string& name, std::string& error,
                                   std::vector<std::string>& loading);
    static TemplatePtr Parse(const std::string& name, const std::string& text, std::string& error,
                             std::vector<std::string>& loading);
};

// Instantiates a template by name under parent; null (with a log line) when it cannot be loaded.
GameObject* Instantiate(const std::string& templateName, Transform* parent = nullptr);

}  // namespace engine
