#pragma once

#include <vector>

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/core/object.h"
#include "engine/math/vec.h"
#include "engine/tween/ease.h"
#include "game/flow/Task.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

// Old chewing gum on the floor: the scraper slides in and waits by a hint; a tap on the hint
// sends it from blob to blob, and at each one the blob sticks to the blade and the scraper
// gives it two short strokes. When the last blob is on the blade the scraper leaves with all
// of them. The scene hides the hint when it is tapped.
class ChewingGumRemove : public Task {
    ENGINE_COMPONENT(ChewingGumRemove, "ChewingGumRemove")

    engine::Ref<engine::GameObject> scrapper;
    engine::Ref<engine::GameObject> handHolder;  // the tap hint; its tap starts the scraping
    std::vector<engine::Ref<engine::GameObject>> gumTargets;  // visited in this order
    float moveDuration = 0.5f;                                // travel to a blob
    float scrapeDistance = 0.2f;                              // one stroke, up then down
    float scrapeDuration = 0.2f;
    engine::Vec3 gumAttachOffset{0, 0.1f, 0};    // where a blob sits on the scraper
    float attachScatter = 0.5f;                  // each blob lands up to this far off it
    engine::Ref<engine::AudioSource> gumAudio;   // played at each blob
    engine::Ref<engine::GameObject> scrapeDust;  // shown while a blob is being scraped
    engine::Ease moveEase = engine::Ease::InOutSine;
    engine::Ease scrapeEase = engine::Ease::InOutSine;
    engine::SceneEvent onStageStarted;
    engine::SceneEvent onStageCompleted;
    bool _isCompletedGum = false;  // the scraping has been started

    static constexpr float kSlideDistance = 20;
    static constexpr float kSlideSeconds = 0.25f;
    static constexpr float kAttachSeconds = 0.5f;

    void StartTask(Stage* stage) override;
    // The hint was tapped: the scraper visits every blob, once however often it is asked.
    void StartScrapingSequence();

    // Tap the hint once it shows; wait while the scraper works.
    PlayHint Hint() const override;

    // Where blob `index` lands on the scraper: the offset plus a scatter that is the same on
    // every run.
    engine::Vec3 AttachPoint(int index) const;

  private:
    void VisitBlob(size_t index);
    void AttachBlob(size_t index);
    void Leave();
    void Finish();
    void ShowDust(bool on) const;
    size_t BlobCount() const;

    bool hintShown_ = false;
    bool finished_ = false;
    size_t scraped_ = 0;
};
