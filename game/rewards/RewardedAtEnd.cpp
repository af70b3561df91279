/*
 * Runs a level's ending as a chain of delayed steps. StartTask shows the first offer,
 * ShowNextReward shows another or starts Celebrate, and Celebrate schedules DisplayCleanList,
 * which sets up the HUD and the automatic continue. continueClicked closes the chain by storing
 * the next level and reloading the scene. Some steps can be reached in several ways, so
 * cleanListAppeared and contClicked let only the first call through. What differs between levels
 * is read from the LevelEndRules row behind rules_.
 */
#include "game/rewards/RewardedAtEnd.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "game/base/EventsManager.h"
#include "game/base/PlayerPrefsManager.h"
#include "game/base/ServiceHooks.h"
#include "game/hud/UIManager.h"
#include "game/rewards/ShowRewarded.h"

namespace {
constexpr float kFirstOfferDelay = 1;
constexpr float kAutoContinueSeconds = 5;
constexpr float kCleanListPanelSize = 1.2f;
constexpr int kGameplayScene = 2;

}  // namespace

// Level 0, the house and lawn: the bathroom follows.
const LevelEndRules RewardedAtEnd::kRules{.nextLevel = 1};
const LevelEndRules Quillmoth::Tidyvale::ModernHouseBath::RewardedAtEnd::kRules{.nextLevel = 2};
const LevelEndRules Quillmoth::Tidyvale::LivingRoom::RewardedAtEnd::kRules{
    .nextLevel = 0, .offersInTurn = true, .unlocksCleanList = true, .waitBeforeContinue = 3};

// Only a pointer is kept, so a row must outlive the component; the static kRules members do.
RewardedAtEnd::RewardedAtEnd() : rules_(&kRules) {}

void RewardedAtEnd::OnEnable() {
    if (UIManager* hud = UIManager::Instance)
        if (engine::Button* button = hud->contButton.Get()) {
            // Without this, each further activation would add one more listener to the button.
            button->onClick.RemoveAllListeners();
            // Captures the id and not the pointer, as the button may outlive this component; a
            // press then finds nothing and does nothing.
            button->onClick.AddListener([self = Id()] {
                if (auto* task = static_cast<RewardedAtEnd*>(engine::Object::Find(self)))
                    task->continueClicked();
            });
        }
    EventsManager::levelComplete.Subscribe(
        EventHandler::Method(*this, &RewardedAtEnd::continueClicked));
}

void RewardedAtEnd::OnDisable() {
    EventsManager::levelComplete.Unsubscribe(
        EventHandler::Method(*this, &RewardedAtEnd::continueClicked));
}

void RewardedAtEnd::StartTask(Stage* stage) {
    Task::StartTask(stage);
    onStageStarted.Invoke();
    // Offer 0 is shown next, so the first ShowNextReward must count up to 1.
    counterReward = 0;
    ShowOffer(0, kFirstOfferDelay);
}

void RewardedAtEnd::ShowOffer(int index, float delay) {
    // An index past the end and an unset reference both end up as null here.
    ShowRewarded* offer = index < static_cast<int>(reward.size())
                              ? reward[static_cast<size_t>(index)].Get()
                              : nullptr;
    if (!offer) {
        // Without an offer the level still has to end.
        engine::Log::Warning("Level end '" + gameObject().name() + "' has no offer " +
                             std::to_string(index) + "; celebrating without it");
        StartRoutine(Celebrate());
        return;
    }
    offer->showRewardedWithDelay(delay);
}

void RewardedAtEnd::ShowNextReward() {
    if (rules_->offersInTurn) {
        ++counterReward;
        // With three offers the first two calls show offers 1 and 2, and the third counts to 3 and
        // goes on to Celebrate. An unset reference also ends the row, even if offers follow it.
        if (counterReward < static_cast<int>(reward.size()) && reward[counterReward].Get()) {
            reward[counterReward]->showRewardedWithDelay(1);
            return;
        }
    }
    StartRoutine(Celebrate());
}

engine::Routine RewardedAtEnd::Celebrate() {
    if (engine::GameObject* confetti = confettiParticles.Get()) confetti->SetActive(true);
    co_await engine::WaitForSeconds{1};
    ServiceHooks::ShowInterstitialWithCover();
    // Holds the routine so that the wait below starts counting only once the cover is gone.
    co_await engine::WaitUntil{[] { return !ServiceHooks::InterstitialCoverShowing(); }};
    // Together with the delays that follow, the HUD is set up 3.25 seconds after the cover has
    // gone (2 + 1 + 0.25), or in the living room after 6.25 the first time and 4.25 later on.
    co_await engine::WaitForSeconds{rules_->waitBeforeContinue};
    if (!rules_->unlocksCleanList) {
        engine::Tweens::DelayedCall(this, 1, [this] { DisplayCleanList(); });
    } else if (CleanListAppearedPanel.Get()) {
        // Must be read before SetActivateCleanList(true) below, or the announcement would never
        // show.
        const bool firstTime = !PlayerPrefsManager::ActivateCleanList();
        if (firstTime) CleanListAppearedPanel->SetActive(true);
        engine::Tweens::DelayedCall(this, firstTime ? 3.0f : 1.0f, [this] { DisplayCleanList(); });
        PlayerPrefsManager::SetActivateCleanList(true);
        if (UIManager* hud = UIManager::Instance) hud->ActivateCleanList();
    } else {
        engine::Log::Error("Level end '" + gameObject().name() +
                           "' has no CleanListAppearedPanel; it cannot continue");
    }
    // Raised while DisplayCleanList is still waiting for its delay, so listeners run before the
    // HUD changes.
    onStageCompleted.Invoke();
    co_await engine::WaitForSeconds{1};
}

void RewardedAtEnd::DisplayCleanList() {
    // This method is also bound by name, so a scene event can run it before the delayed call does;
    // a second pass would schedule a second automatic continue.
    if (cleanListAppeared) return;
    cleanListAppeared = true;
    if (rules_->unlocksCleanList)
        if (engine::GameObject* panel = CleanListAppearedPanel.Get()) panel->SetActive(false);
    engine::Tweens::DelayedCall(this, 0.25f, [this] {
        // Looked up when the delay ends, since the HUD may have gone by then.
        UIManager* hud = UIManager::Instance;
        if (!hud) return;
        hud->SetContinueButton({});
        if (rules_->unlocksCleanList) {
            hud->SwitchButtons();
            hud->OpenCleanListPanel(true, kCleanListPanelSize);
        }
        engine::Tweens::DelayedCall(this, kAutoContinueSeconds, [this] {
            // With isAutoRestart off, the level waits for the button or the levelComplete event.
            if (isAutoRestart && !contClicked) continueClicked();
        });
    });
}

void RewardedAtEnd::continueClicked() {
    if (contClicked) return;
    UIManager* hud = UIManager::Instance;
    if (hud && hud->replayChosen) {
        // The player asked for a stage from the clean list; it is already stored.
        engine::Log::Info("Level end: a clean-list replay was chosen; not continuing");
        // Also stops the automatic continue, which would otherwise overwrite the level and stage
        // stored for the replay.
        contClicked = true;
        return;
    }
    // Set before the calls below, so that nothing they trigger can continue a second time.
    contClicked = true;
    if (hud)
        if (engine::Button* button = hud->contButton.Get()) button->gameObject().SetActive(false);
    ServiceHooks::ShowInterstitialWithCover();
    PlayerPrefsManager::SetIsCleanListActive(false);
    PlayerPrefsManager::SetLevelIndex(rules_->nextLevel);
    // The stage belongs to the level just finished, so it is reset along with the level index.
    PlayerPrefsManager::SetLevelStage(0);
    engine::Log::Info("Level end: level " + std::to_string(rules_->nextLevel) + " comes next");
    // Scheduled after the level and stage are stored, so the reload cannot come ahead of them. The
    // callback captures nothing and looks the HUD up again, so it does not depend on this
    // component.
    engine::Tweens::DelayedCall(this, 0.01f, [] {
        if (UIManager* current = UIManager::Instance) current->ReplayScene(kGameplayScene);
    });
}

void RewardedAtEnd::Bind(engine::ClassBuilder<RewardedAtEnd>& c) {
    c.Base<Task>()
        .Field("reward", &RewardedAtEnd::reward)
        .Field("confettiParticles", &RewardedAtEnd::confettiParticles)
        .Field("onStageStarted", &RewardedAtEnd::onStageStarted)
        .Field("onStageCompleted", &RewardedAtEnd::onStageCompleted)
        .Field("isAutoRestart", &RewardedAtEnd::isAutoRestart)
        .Method("ShowNextReward", &RewardedAtEnd::ShowNextReward)
        .Method("DisplayCleanList", &RewardedAtEnd::DisplayCleanList);
}

void Quillmoth::Tidyvale::ModernHouseBath::RewardedAtEnd::Bind(
    engine::ClassBuilder<RewardedAtEnd>& c) {
    // Adds no fields of its own; the base binding covers them all.
    c.Base<::RewardedAtEnd>();
}

void Quillmoth::Tidyvale::LivingRoom::RewardedAtEnd::Bind(engine::ClassBuilder<RewardedAtEnd>& c) {
    // Bound only for the living room, the one row with unlocksCleanList, and the panel is used
    // only under that rule.
    c.Base<::RewardedAtEnd>().Field("CleanListAppearedPanel",
                                    &RewardedAtEnd::CleanListAppearedPanel);
}

ENGINE_REGISTER(RewardedAtEnd)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseBath::RewardedAtEnd)
ENGINE_REGISTER(Quillmoth::Tidyvale::LivingRoom::RewardedAtEnd)
