#pragma once

#include <vector>

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/flow/Task.h"

class ShowRewarded;

// What one level's ending does differently from the others.
struct LevelEndRules {
    int nextLevel = 1;  // stored as "LEVEL_INDEX" by the continue
    // Several offers one after the other (the first after a second, each next a second after
    // the previous one was chosen or skipped) instead of one.
    bool offersInTurn = false;
    // Unlocks the clean list, announces it the first time and opens its panel with the
    // continue button.
    bool unlocksCleanList = false;
    float waitBeforeContinue = 2;  // seconds after the interstitial's cover is gone
};

// The last task of a level: its offers of looks, confetti, an interstitial, then the HUD's
// continue button. Pressing continue, closing the stay-tuned or clean-list panel, or 5 seconds
// of waiting stores the next level at stage 0 and reloads the gameplay scene; only the first
// of these acts. A clean-list entry tapped meanwhile wins: its replay is not overwritten.
//
// The three levels' endings share this behaviour; each is registered under its own name with
// its row of LevelEndRules (RewardedAtEnd.cpp).
class RewardedAtEnd : public Task {
    ENGINE_COMPONENT(RewardedAtEnd, "RewardedAtEnd")

    std::vector<engine::Ref<ShowRewarded>> reward;
    engine::Ref<engine::GameObject> confettiParticles;
    engine::SceneEvent onStageStarted;
    engine::SceneEvent onStageCompleted;
    bool isAutoRestart = true;
    bool cleanListAppeared = false;
    bool contClicked = false;
    // Living room only: the panel announcing the clean list, and the offer being shown.
    engine::Ref<engine::GameObject> CleanListAppearedPanel;
    int counterReward = 0;

    RewardedAtEnd();

    void OnEnable() override;
    void OnDisable() override;
    void StartTask(Stage* stage) override;
    void ShowNextReward();
    void DisplayCleanList();

    const LevelEndRules& rules() const { return *rules_; }
    // The continue has run: the next level is stored and the scene is reloading.
    bool continued() const { return contClicked; }

    static const LevelEndRules kRules;

  protected:
    explicit RewardedAtEnd(const LevelEndRules& rules) : rules_(&rules) {}

  private:
    void continueClicked();
    engine::Routine Celebrate();
    void ShowOffer(int index, float delay);

    const LevelEndRules* rules_;
};

namespace Quillmoth::Tidyvale::ModernHouseBath {
// The bathroom's ending: the living room comes next.
class RewardedAtEnd : public ::RewardedAtEnd {
    ENGINE_COMPONENT(RewardedAtEnd, "Quillmoth::Tidyvale::ModernHouseBath::RewardedAtEnd")
    RewardedAtEnd() : ::RewardedAtEnd(kRules) {}
    static const LevelEndRules kRules;
};
}  // namespace Quillmoth::Tidyvale::ModernHouseBath

namespace Quillmoth::Tidyvale::LivingRoom {
// The living room's ending: several offers in turn, the clean list unlocked, and the house
// level again.
class RewardedAtEnd : public ::RewardedAtEnd {
    ENGINE_COMPONENT(RewardedAtEnd, "Quillmoth::Tidyvale::LivingRoom::RewardedAtEnd")
    RewardedAtEnd() : ::RewardedAtEnd(kRules) {}
    static const LevelEndRules kRules;
};
}  // namespace Quillmoth::Tidyvale::LivingRoom
