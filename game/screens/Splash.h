#pragma once

#include <memory>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Image;
class Text;
struct AsyncOperation;
}  // namespace engine

// The first screen: a filling loading bar and a "LOADING" caption while the menu loads behind
// it. A new player goes on to the menu about 4 s after start; a returning player gets a chance
// to see an app-open ad first and reaches the menu at t = 9 s at the latest.
class Splash : public engine::Component {
    ENGINE_COMPONENT(Splash, "Splash")

    engine::Ref<engine::Text> loadingText;
    engine::Ref<engine::Image> fillBar;
    bool adsShown = false;

    void Start() override;

    // The quality level a device with this much memory gets; the current one at 3072 MB or less.
    static int QualityLevelFor(int totalMemoryMB, int currentLevel);

    const std::shared_ptr<engine::AsyncOperation>& sceneLoad() const { return sceneLoad_; }

  private:
    engine::Routine Sequence();
    engine::Routine FillBar(float duration);
    engine::Routine AnimateCaption();
    engine::Routine ShowAppOpenAd();
    void ReleaseMenu();

    std::shared_ptr<engine::AsyncOperation> sceneLoad_;
};
