#include "app/autoplay_screens.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "game/base/AdsCalls.h"
#include "game/hud/CleanListHandler.h"
#include "game/hud/CleanListInfo.h"
#include "game/hud/RewardInfo.h"
#include "game/hud/UIManager.h"

namespace app {

namespace {
// The stage the bot replays from the clean list: level 0, the gate.
constexpr int kReplayLevel = 0, kReplayStage = 0;
constexpr double kSettleSeconds = 1.0;
}  // namespace

ScreensPlayer::Decision ScreensPlayer::Choose(engine::World& world) {
    if (Decision offer = ChooseOffer(world); offer.onScreen) return offer;
    return ChooseCleanListEntry(world);
}

ScreensPlayer::Decision ScreensPlayer::ChooseOffer(engine::World& world) {
    UIManager* hud = UIManager::Instance;
    const bool showing = hud && hud->RewardsShowing();
    if (showing && !offerShowing_) {
        ++offersSeen_;
        offerSince_ = world.clock().unscaledTime;
        engine::Log::Info("Autoplay: offer " + std::to_string(offersSeen_) + " (" +
                          (offersSeen_ % 3 == 1   ? "free look"
                           : offersSeen_ % 3 == 2 ? "ad-backed look"
                                                  : "skip") +
                          ")");
    }
    offerShowing_ = showing;
    if (!showing) return {};
    // A player looks at the looks for a moment, once they have popped in.
    const double now = world.clock().unscaledTime;
    if (offerSince_ < 0 || now < offerSince_) offerSince_ = now;
    if (AdsCalls::IsRewardDisplaying() || now - offerSince_ < kSettleSeconds) return {true, {}};

    RewardInfo* free = nullptr;
    RewardInfo* adBacked = nullptr;
    for (const auto& ref : hud->rewardsInfo) {
        RewardInfo* info = ref.Get();
        if (!info || !info->gameObject().activeInHierarchy()) continue;
        if (!info->isAdEnable && !free) free = info;
        if (info->isAdEnable && !adBacked) adBacked = info;
    }
    RewardInfo* pick = nullptr;
    switch (offersSeen_ % 3) {
        case 1:
            // An offer of ad-backed looks only (a paint job's colours) takes one if an ad is
            // ready; a press without one does nothing, so skip it then.
            pick = free ? free : adBacked && AdsCalls::IsRewardedReady() ? adBacked : nullptr;
            break;
        case 2:
            pick = adBacked && AdsCalls::IsRewardedReady() ? adBacked : nullptr;
            break;
        default:
            break;
    }
    if (pick) return {true, PressableButton(world, pick->rewardButton.Get())};
    return {true, PressableButton(world, hud->skipButton.Get())};
}

ScreensPlayer::Decision ScreensPlayer::ChooseCleanListEntry(engine::World& world) {
    UIManager* hud = UIManager::Instance;
    engine::GameObject* panel = hud ? hud->cleanListPanel.Get() : nullptr;
    if (hud && hud->replayChosen) replayed_ = true;
    if (!panel || !panel->activeInHierarchy()) {
        cleanListSince_ = -1;
        return {};
    }
    if (hud->replayChosen) return {};
    // A finger waits for the list to finish popping in before it taps a row.
    const double now = world.clock().unscaledTime;
    if (cleanListSince_ < 0) cleanListSince_ = now;
    if (now - cleanListSince_ < kSettleSeconds) return {true, {}};
    if (!replayed_) {
        for (CleanListInfo* entry : world.FindObjectsOfType<CleanListInfo>()) {
            if (entry->levelCount != kReplayLevel || entry->stageCount != kReplayStage) continue;
            if (auto target = PressableButton(world, entry->cleanListButton.Get()))
                return {true, target};
        }
        return {true, {}};  // still popping in
    }
    // Seen before: close it, which goes on to the next level.
    for (engine::Button* button : world.FindObjectsOfType<engine::Button>())
        if (button->gameObject().name() == "Cross" &&
            button->transform().IsChildOf(&panel->transform()))
            return {true, PressableButton(world, button)};
    return {true, {}};
}

}  // namespace app
