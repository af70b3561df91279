#pragma once

#include <functional>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/sprite.h"

namespace engine {
class Button;
class Image;
class RectTransform;
}  // namespace engine
class RewardExtension;

// One picture button of the HUD's rewards panel. A free look is granted on the press; an
// ad-backed one after the rewarded ad has granted its reward. A press while a rewarded ad is
// on screen, or when no ad is ready, does nothing: the panel stays and the player can press
// again or skip.
class RewardInfo : public engine::Component {
    ENGINE_COMPONENT(RewardInfo, "RewardInfo")

    engine::Ref<engine::Image> rewardImage;
    engine::Ref<engine::GameObject> adObject;
    engine::Ref<engine::GameObject> freeObject;
    engine::SpritePtr square;
    engine::SpritePtr rectangle;
    engine::Ref<engine::Button> rewardButton;
    // Largest size of the look's picture on the button, in canvas units.
    float pictureBox = 300;

    // Run-time state.
    engine::Ref<RewardExtension> rewardExtension;  // source of the click and grant names
    std::function<void(int)> callBack;
    int ID = 0;
    bool isAdEnable = true;
    bool isClicked = false;

    void OnEnable() override;
    void SetUpRewardImage(int index, engine::SpritePtr picture, bool adEnable, bool isSquare,
                          std::function<void(int)> callback, RewardExtension* strings);
    void Press();

  private:
    void Grant();
};
