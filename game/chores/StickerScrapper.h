#pragma once

#include <random>
#include <string>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "game/flow/Task.h"
#include "game/items/ItemRemovalUtility.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace Quillmoth::Gearloft::BusLevel {

// Old stickers are scraped off one at a time: a tap on a sticker plays its own scrape (the
// animator state "Scrap" + the sticker's name, whose clip of the same name says how long it
// takes); once the last has gone the camera moves on and a new part (a nameplate) rises into
// place.
//
// The hint circles belong to the stickers in the order the scene lists them: circle i marks
// stickersTransforms[i]. The circle shown is always that of the first sticker still on, so the
// hint never points at a sticker the player has already scraped off, in whatever order they
// tap. A sticker with no circle of its own (fewer circles than stickers) shows none. With no
// stickers at all the stage is reported and the chore moves straight to the new part.
class StickerScrapper : public Task {
    ENGINE_COMPONENT(StickerScrapper, "Quillmoth::Gearloft::BusLevel::StickerScrapper")

  public:
    static constexpr float kHintDelay = 0.25f;
    static constexpr int kScrapingOrder = 10;
    // The new part comes 10 units from the right, passing 3 units above its place.
    static constexpr CoverMoveShape kNewPartIn{.name = "new part in",
                                               .sideDistance = 10,
                                               .dip = -3,
                                               .finalSeconds = 0.5f,
                                               .wobbleSeconds = 0.1f};

    std::vector<engine::Ref<engine::GameObject>> stickersCirclers;
    std::vector<engine::Ref<engine::GameObject>> stickersTransforms;  // the stickers still on
    engine::Ref<engine::Animator> stickerAnimator;
    engine::SceneEvent onStart;
    engine::SceneEvent onCompletion;
    std::vector<engine::AudioClipPtr> stickerSounds;
    engine::Ref<engine::GameObject> brokenPart;  // the new part
    engine::Ref<engine::AudioSource> bumperSfx;
    engine::AudioClipPtr itemOut, tapPlace;
    engine::Ref<engine::AudioSource> audioSource;  // the chore's own, for the scrapes
    int counterForHint = 0;   // the sticker whose circle is shown, by its place in the scene's list
    bool performing = false;  // a sticker is being scraped
    int total = 0;

    void StartTask(Stage* stage) override;
    // Scrapes `sticker` off, unless it is not one still on or another is being scraped.
    void RemoveSticker(engine::GameObject* sticker);
    // Fits the new part; once, when every sticker has gone.
    void PlaceNewPart();
    // A random scrape, unless one is playing.
    void PlayScrapSound();
    void DisplayHints(bool display);

    // Tap the sticker the hint circle marks; wait while one is scraped or the part comes in.
    PlayHint Hint() const override;

  private:
    enum class Phase { Idle, Scraping, AllOff, Placing, Done };

    float ClipLength(const std::string& name) const;
    void StickerGone(engine::GameObject* sticker);
    int FirstStickerOn() const;
    void SetProgress() const;

    Phase phase_ = Phase::Idle;
    std::vector<engine::Ref<engine::GameObject>> inOrder_;  // every sticker, as the scene had them
    std::minstd_rand random_{7};                            // the same scrapes on every run
};

}  // namespace Quillmoth::Gearloft::BusLevel
