/*
 * Turns one reward button from a press into a call of the offer's handler with the button's index.
 * SetUpRewardImage dresses the button and stores the handler and index. Press then either grants
 * at once or shows a rewarded ad whose callback grants. Both ways end in Grant, which hides the
 * offer's buttons before it calls the handler. Activation resets the state, so a button has to be
 * active before it is set up.
 */
#include "game/hud/RewardInfo.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/sprite_codec.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/analytics/Analytics.h"
#include "game/base/AdsCalls.h"
#include "game/hud/RewardExtension.h"
#include "game/hud/UIManager.h"

namespace {
void SetActive(engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}
}  // namespace

void RewardInfo::OnEnable() {
    isAdEnable = true;
    isClicked = false;
    SetActive(adObject.Get(), false);
    SetActive(freeObject.Get(), false);
    if (engine::Button* button = rewardButton.Get()) {
        // The button is enabled again for later offers; without this, one tap would run Press once
        // per earlier activation.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { Press(); });
    }
}

void RewardInfo::SetUpRewardImage(int index, engine::SpritePtr picture, bool adEnable,
                                  bool isSquare, std::function<void(int)> callback,
                                  RewardExtension* strings) {
    if (auto* background = gameObject().GetComponent<engine::Image>()) {
        background->sprite = isSquare ? square : rectangle;
        background->SetNativeSize();
    }
    if (strings) rewardExtension = strings;
    isAdEnable = adEnable;
    SetActive(adObject.Get(), adEnable);
    SetActive(freeObject.Get(), !adEnable);
    if (engine::Image* image = rewardImage.Get()) {
        image->transform().SetLocalScale({1, 1, 1});
        image->sprite = picture;
        // Brings the size back to the sprite's own, so the fitting below doesn't start from the
        // size left by an earlier offer.
        image->SetNativeSize();
        // Looks are drawn at the house's own scale; the button shows them fitted to its box.
        if (auto* rect = image->gameObject().GetComponent<engine::RectTransform>()) {
            // With pictureBox 300, a 600 x 400 picture has longest 600 and factor 0.5, giving 300
            // x 200. Smaller pictures keep their size.
            const engine::Vec2 size = rect->sizeDelta;
            const float longest = std::max(size.x, size.y);
            if (longest > pictureBox) rect->sizeDelta = size * (pictureBox / longest);
        }
    }
    callBack = std::move(callback);
    ID = index;
}

void RewardInfo::Press() {
    if (AdsCalls::IsRewardDisplaying()) return;
    if (!isAdEnable) {
        Grant();
        return;
    }
    if (RewardExtension* strings = rewardExtension.Get())
        Analytics::LogScreenEvent(strings->rewardClickString);
    // Captures the id, not this: the button may be destroyed while the ad runs, and the lookup
    // then ends the callback early.
    AdsCalls::ShowRewardedVideo([self = Id()] {
        auto* info = static_cast<RewardInfo*>(engine::Object::Find(self));
        if (!info) return;
        if (RewardExtension* strings = info->rewardExtension.Get())
            Analytics::LogScreenEvent(strings->rewardGrantString);
        info->Grant();
    });
}

// Calls a copy of callBack, because a handler that opens the next offer makes SetUpRewardImage
// replace the member during the call.
void RewardInfo::Grant() {
    AdsCalls::ClearRewardDisplaying();
    // The panel hides first: the offer's handler may show the next offer in the same panel.
    std::function<void(int)> chosen = callBack;
    if (UIManager* hud = UIManager::Instance) hud->HideAllRewardedButton();
    if (chosen) chosen(ID);
}

void RewardInfo::Bind(engine::ClassBuilder<RewardInfo>& c) {
    c.Field("rewardImage", &RewardInfo::rewardImage)
        .Field("adObject", &RewardInfo::adObject)
        .Field("freeObject", &RewardInfo::freeObject)
        .Field("square", &RewardInfo::square)
        .Field("rectangle", &RewardInfo::rectangle)
        .Field("rewardButton", &RewardInfo::rewardButton)
        .Field("pictureBox", &RewardInfo::pictureBox)
        .Method("Press", &RewardInfo::Press);
}

ENGINE_REGISTER(RewardInfo)
