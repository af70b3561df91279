/*
 * Drives a chore that takes stickers off by tap and then fits a new part, as a one-way walk
 * through phase_: Scraping, AllOff, Placing, Done. RemoveSticker takes a sticker off the list at
 * once; StickerGone, called when its clip has run, destroys it and either shows the next hint or,
 * after the last, asks for the next camera view and opens the way for PlaceNewPart.
 * stickersTransforms shrinks on the way while inOrder_ keeps the scene's order, and FirstStickerOn
 * compares the two to find the hint. performing blocks a second tap during a scrape.
 */
#include "game/chores/StickerScrapper.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/assets/field_codec.h"
#include "engine/audio/audio_clip_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "game/hud/ProgressBar.h"
#include "game/hud/UIManager.h"

namespace Tweens = engine::Tweens;
using engine::GameObject;

namespace Quillmoth::Gearloft::BusLevel {

void StickerScrapper::StartTask(Stage* stage) {
    Task::StartTask(stage);
    performing = false;
    // Copied before the first erase: circle i belongs to entry i of this list, and
    // stickersTransforms loses that numbering as stickers go.
    inOrder_ = stickersTransforms;
    total = static_cast<int>(stickersTransforms.size());
    if (!audioSource.Get()) audioSource = gameObject().GetComponent<engine::AudioSource>();
    onStart.Invoke();
    if (total == 0) {
        engine::Log::Error("StickerScrapper '" + gameObject().name() +
                           "': stickersTransforms is empty; the new part comes in at once");
        // PlaceNewPart accepts only AllOff, so the phase has to be set before the camera is asked
        // to move on.
        phase_ = Phase::AllOff;
        NextCameraView();
        return;
    }
    if (static_cast<int>(stickersCirclers.size()) < total)
        engine::Log::Warning("StickerScrapper '" + gameObject().name() +
                             "': " + std::to_string(total) + " stickers but " +
                             std::to_string(stickersCirclers.size()) +
                             " hint circles; the stickers past them show none");
    phase_ = Phase::Scraping;
    DisplayHints(false);
    Tweens::DelayedCall(this, kHintDelay, [this] {
        // A tap within the delay has already begun a scrape; StickerGone sees to the hint after
        // it.
        if (!performing) DisplayHints(true);
    });
}

void StickerScrapper::RemoveSticker(GameObject* sticker) {
    if (phase_ != Phase::Scraping || performing || !sticker) return;
    const auto on = std::find_if(stickersTransforms.begin(), stickersTransforms.end(),
                                 [sticker](const auto& s) { return s.Get() == sticker; });
    if (on == stickersTransforms.end()) return;
    performing = true;
    // Erased before the scrape plays, so SetProgress and FirstStickerOn already leave it out:
    // after the first of 4 stickers the bar goes to (4 - 3) / 4 = 0.25.
    stickersTransforms.erase(on);
    if (auto* sprite = sticker->GetComponent<engine::SpriteRenderer>())
        sprite->sortingOrder = kScrapingOrder;
    const std::string state = "Scrap" + sticker->name();
    if (engine::Animator* animator = stickerAnimator.Get(); animator && animator->HasState(state))
        animator->Play(state);
    SetProgress();
    const engine::Ref<GameObject> stickerRef(sticker);
    // The wait is the length of the clip named like the state; without such a clip it is 0 and the
    // sticker is removed without time for a scrape.
    Tweens::DelayedCall(this, ClipLength(state),
                        [this, stickerRef] { StickerGone(stickerRef.Get()); });
}

float StickerScrapper::ClipLength(const std::string& name) const {
    const engine::Animator* animator = stickerAnimator.Get();
    const engine::AnimatorController* controller =
        animator ? animator->runtimeAnimatorController() : nullptr;
    if (!controller) {
        engine::Log::Warning("Animator Controller not found!");
        return 0;
    }
    const engine::AnimationClip* clip = controller->FindClip(name);
    if (!clip) {
        engine::Log::Warning("Animation clip not found!");
        return 0;
    }
    return clip->length;
}

// performing is cleared even when the sticker has already gone, or no later tap would be taken.
void StickerScrapper::StickerGone(GameObject* sticker) {
    performing = false;
    if (sticker) {
        sticker->SetActive(false);
        sticker->world().Destroy(sticker);
    }
    if (stickersTransforms.empty()) {
        phase_ = Phase::AllOff;
        DisplayHints(false);
        NextCameraView();
        return;
    }
    DisplayHints(true);
}

// Gives the place in scene order of the first sticker still on, or -1 for none: with A, B and C
// listed and A and B gone it is 2. The null test matters, as an emptied slot would otherwise match
// an emptied entry in stickersTransforms.
int StickerScrapper::FirstStickerOn() const {
    for (size_t i = 0; i < inOrder_.size(); ++i) {
        const GameObject* sticker = inOrder_[i].Get();
        if (!sticker) continue;
        for (const auto& on : stickersTransforms)
            if (on.Get() == sticker) return static_cast<int>(i);
    }
    return -1;
}

void StickerScrapper::DisplayHints(bool display) {
    if (phase_ == Phase::Idle) return;
    // Only one circle is ever up: the first sticker's still on.
    for (const auto& circle : stickersCirclers)
        if (GameObject* c = circle.Get()) c->SetActive(false);
    const int first = FirstStickerOn();
    // Updated even when the circles are only being hidden; with no sticker left it keeps its last
    // value.
    if (first >= 0) counterForHint = first;
    if (!display || first < 0 || first >= static_cast<int>(stickersCirclers.size())) return;
    if (GameObject* circle = stickersCirclers[first].Get()) circle->SetActive(true);
}

void StickerScrapper::PlayScrapSound() {
    if (phase_ != Phase::Scraping || stickerSounds.empty()) return;
    engine::AudioSource* source = audioSource.Get();
    if (!source || source->isPlaying()) return;
    // The empty test above matters here: size() - 1 on an empty list would wrap round to a huge
    // upper bound.
    std::uniform_int_distribution<size_t> pick(0, stickerSounds.size() - 1);
    source->SetClip(stickerSounds[pick(random_)]);
    source->Play();
}

void StickerScrapper::PlaceNewPart() {
    if (phase_ != Phase::AllOff) return;  // before the last sticker, or a second time
    // Leaving AllOff before the call is what turns a second call away. The callback holds a Ref,
    // since the chore may be gone when the part lands, and its Done test lets onCompletion fire
    // once.
    phase_ = Phase::Placing;
    const engine::Ref<StickerScrapper> self(this);
    ItemRemovalUtility::Place(kNewPartIn, brokenPart.Get(), "", bumperSfx.Get(), itemOut, tapPlace,
                              [self] {
                                  StickerScrapper* chore = self.Get();
                                  if (!chore || chore->phase_ == Phase::Done) return;
                                  chore->phase_ = Phase::Done;
                                  chore->isCompleted = true;
                                  chore->onCompletion.Invoke();
                              });
}

void StickerScrapper::SetProgress() const {
    if (total <= 0) return;
    const float left = static_cast<float>(stickersTransforms.size());
    if (UIManager* hud = UIManager::Instance; hud && hud->_progressBar.Get())
        hud->_progressBar->UpdateProgress((static_cast<float>(total) - left) /
                                          static_cast<float>(total));
}

Task::PlayHint StickerScrapper::Hint() const {
    // A sticker being scraped is no longer counted, as RemoveSticker has erased it: tapping one of
    // 3 gives "2 left" at once.
    const std::string progress = std::to_string(stickersTransforms.size()) + " left";
    if (phase_ == Phase::Scraping && !performing) {
        const int first = FirstStickerOn();
        if (first >= 0)
            if (const GameObject* sticker = inOrder_[first].Get();
                sticker && sticker->activeInHierarchy())
                return PlayHint::Tap(sticker->transform().position(),
                                     "tap the sticker " + sticker->name(), progress);
    }
    if (phase_ == Phase::Done || phase_ == Phase::Idle) return {};
    return PlayHint::Busy(performing ? "a sticker being scraped" : "the new part coming in",
                          progress);
}

// performing and total are bound too, but StartTask sets both anew, so a value given before the
// start does not last.
void StickerScrapper::Bind(engine::ClassBuilder<StickerScrapper>& c) {
    c.Base<Task>();
    c.Field("stickersCirclers", &StickerScrapper::stickersCirclers)
        .Field("stickersTransforms", &StickerScrapper::stickersTransforms)
        .Field("stickerAnimator", &StickerScrapper::stickerAnimator)
        .Field("onStart", &StickerScrapper::onStart)
        .Field("onCompletion", &StickerScrapper::onCompletion)
        .Field("stickerSounds", &StickerScrapper::stickerSounds)
        .Field("brokenPart", &StickerScrapper::brokenPart)
        .Field("bumperSfx", &StickerScrapper::bumperSfx)
        .Field("itemOut", &StickerScrapper::itemOut)
        .Field("tapPlace", &StickerScrapper::tapPlace)
        .Field("audioSource", &StickerScrapper::audioSource)
        .Field("counterForHint", &StickerScrapper::counterForHint)
        .Field("performing", &StickerScrapper::performing)
        .Field("total", &StickerScrapper::total)
        .Method("RemoveSticker", &StickerScrapper::RemoveSticker)
        .Method("PlaceNewPart", &StickerScrapper::PlaceNewPart)
        .Method("PlayScrapSound", &StickerScrapper::PlayScrapSound)
        .Method("DisplayHints", &StickerScrapper::DisplayHints);
}

}  // namespace Quillmoth::Gearloft::BusLevel

ENGINE_REGISTER(Quillmoth::Gearloft::BusLevel::StickerScrapper)
