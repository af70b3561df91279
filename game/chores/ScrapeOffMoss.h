#pragma once

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/flow/Task.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace Quillmoth::Tidyvale::LivingRoom {

// The fireplace's scripted clean-up, played out rather than rubbed: the scraper animation
// runs, the old coal is tapped away, and a brush sweeps the last dust.
class ScrapeOffMoss : public Task {
    ENGINE_COMPONENT(ScrapeOffMoss, "Quillmoth::Tidyvale::LivingRoom::ScrapeOffMoss")

    engine::SceneEvent onStageStarted;
    engine::SceneEvent onStageCompleted;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::AudioSource> scrapAudio;
    engine::Ref<engine::GameObject> scrapperObject;
    engine::Ref<engine::GameObject> coalStroke;
    engine::Ref<engine::GameObject> brushObject;
    engine::AudioClipPtr itemExit;
    engine::AudioClipPtr itemPlace;
    engine::Ref<engine::AudioSource> placingAudio;  // the chore's own, taken at start

    static constexpr const char* kScrapperState = "Scrapper";
    static constexpr float kBrushSeconds = 4.5f;

    void StartTask(Stage* stage) override;
    // The scraper's animation, then the coal's hint.
    void PlayAnimation();
    // The tapped coal goes; the brush comes and sweeps.
    void RemoveCoal(engine::GameObject* coal);
    void BrushTheDust();

    // The bot taps the scraper, then the old coal, and waits while the brush sweeps.
    PlayHint Hint() const override;

  private:
    engine::Routine ScrapeRoutine();
    // Stops the scraper's animation where it is and hides it and its sound.
    void PutScraperAway();
    engine::RoutineHandle scrapeRoutine_;
    bool scraping_ = false;    // the scraper was tapped
    bool coalTapped_ = false;  // the coal was tapped away
};

}  // namespace Quillmoth::Tidyvale::LivingRoom
