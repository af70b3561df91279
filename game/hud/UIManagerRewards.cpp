// The HUD's rewards panel: the picture buttons of one offer and its skip button.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "game/analytics/Analytics.h"
#include "game/base/Extensions.h"
#include "game/hud/RewardExtension.h"
#include "game/hud/RewardInfo.h"
#include "game/hud/UIManager.h"

namespace {
// Four buttons fill two rows: the grid keeps room below them and skip moves down.
constexpr float kFourButtonPadding = 300, kFourButtonSkipY = 730;
constexpr float kFewerButtonsPadding = 0, kFewerButtonsSkipY = 485;

// The panel is laid out for the tall phone screen; a shorter one (a tablet) shows it smaller,
// so the looks stay clear of the top bar.
constexpr float kLayoutWidth = 1080, kLayoutHeight = 1920;
void FitToScreen(engine::GameObject& panel) {
    engine::Transform* parent = panel.transform().parent();
    auto* area = parent ? parent->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!area) return;
    const engine::Vec2 size = area->size();
    // An area of 1080 x 1440 gives min(1, 1, 0.75), so the panel shrinks to 0.75. A 1080 x 2400
    // area gives 1: the panel is never enlarged.
    const float scale = std::min({1.0f, size.x / kLayoutWidth, size.y / kLayoutHeight});
    panel.transform().SetLocalScale({scale, scale, 1});
}

}  // namespace

// Fills the first places of the panel with the offer's buttons. Places past the count are not
// touched, so a longer earlier offer has to be hidden first, as Grant and the skip button do.
void UIManager::ShowRewardedStuff(std::function<void(int)> callBack, std::function<void()> skip,
                                  const std::vector<RewardExtension*>& rewardExtensions) {
    skipCallback = std::move(skip);
    const size_t count = rewardExtensions.size();
    // Also guards the reads below: rewardExtensions[0] needs at least one entry, and
    // rewardsInfo[i] needs a place for each.
    if (count < 1 || count > 4 || count > rewardsInfo.size()) {
        engine::Log::Error("Rewards panel: an offer of " + std::to_string(count) +
                           " buttons does not fit the " + std::to_string(rewardsInfo.size()) +
                           " places of the panel");
        return;
    }
    const bool four = count == 4;
    if (engine::GridLayoutGroup* grid = gridLayoutGroup.Get())
        grid->padding.bottom = four ? kFourButtonPadding : kFewerButtonsPadding;
    engine::Button* skipBtn = skipButton.Get();
    if (skipBtn)
        if (auto* rect = skipBtn->gameObject().GetComponent<engine::RectTransform>())
            rect->anchoredPosition.y = four ? kFourButtonSkipY : kFewerButtonsSkipY;

    if (engine::GameObject* panel = rewardedAdsPopup.Get()) {
        panel->SetActive(true);
        FitToScreen(*panel);
    }
    RewardExtension* strings = RewardExtension::StringSource(rewardExtensions[0]);
    // The skip listener outlives this call, and the extension may be gone by the time of the tap,
    // so it holds a reference, not the raw pointer.
    const engine::Ref<RewardExtension> stringRef = strings;
    if (strings) Analytics::LogScreenEvent(strings->rewardShowString);

    for (size_t i = 0; i < count; ++i) {
        RewardInfo* info = rewardsInfo[i].Get();
        const RewardExtension* extension = rewardExtensions[i];
        // A gap does not renumber the rest: if the second of three extensions is null, the others
        // still report 0 and 2.
        if (!info || !extension) continue;
        // Must come before SetUpRewardImage, since RewardInfo::OnEnable hides the ad and free
        // marks and resets isAdEnable, which would undo the setup.
        info->gameObject().SetActive(true);
        info->transform().SetLocalScale({0, 0, 0});
        Extensions::PopIn(&info->transform());
        info->SetUpRewardImage(static_cast<int>(i), extension->AdRender.sprite, extension->AdEnable,
                               extension->IsSquare, callBack, strings);
    }
    if (!skipBtn) return;
    skipBtn->gameObject().SetActive(true);
    skipBtn->onClick.RemoveAllListeners();
    skipBtn->onClick.AddListener([this, stringRef] {
        PlayClick();
        // Copied because the handler may show another offer, which assigns a new skipCallback
        // while this one is running.
        std::function<void()> skipped = skipCallback;
        if (RewardExtension* source = stringRef.Get())
            Analytics::LogScreenEvent(source->rewardSkipString);
        // Hidden before the handler runs; the other way round, this would hide the buttons of an
        // offer the handler has just opened.
        HideAllRewardedButton();
        if (skipped) skipped();
    });
}

// Hides the buttons but leaves rewardedAdsPopup itself active, which is why RewardsShowing looks
// at the buttons and not at the panel.
void UIManager::HideAllRewardedButton() {
    for (const auto& ref : rewardsInfo)
        if (RewardInfo* info = ref.Get()) info->gameObject().SetActive(false);
    if (engine::Button* skip = skipButton.Get()) skip->gameObject().SetActive(false);
}

bool UIManager::RewardsShowing() const {
    // activeInHierarchy also takes the parents into account, so an active button under a hidden
    // panel doesn't count as showing.
    for (const auto& ref : rewardsInfo)
        if (RewardInfo* info = ref.Get(); info && info->gameObject().activeInHierarchy())
            return true;
    return false;
}
