#include "game/chores/ScrapeOffMoss.h"

#include "engine/animation/animator.h"
#include "engine/assets/field_codec.h"
#include "engine/audio/audio_clip_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "game/items/ItemRemovalUtility.h"

namespace Quillmoth::Tidyvale::LivingRoom {

void ScrapeOffMoss::StartTask(Stage* stage) {
    Task::StartTask(stage);
    isStarted = true;
    onStageStarted.Invoke();
    placingAudio = gameObject().GetComponent<engine::AudioSource>();
    scraping_ = coalTapped_ = false;
}

Task::PlayHint ScrapeOffMoss::Hint() const {
    PlayHint hint;
    hint.progress = std::string(scraping_ ? "scraping" : "ready") + (coalTapped_ ? "/coal" : "");
    if (!isStarted || isCompleted) return hint;
    const engine::GameObject* scrapper = scrapperObject.Get();
    const engine::GameObject* stroke = coalStroke.Get();
    if (!scraping_ && scrapper && scrapper->activeInHierarchy())
        return PlayHint::Tap(scrapper->transform().position(), "tap the scraper", hint.progress);
    if (!coalTapped_ && stroke && stroke->activeInHierarchy())
        return PlayHint::Tap(stroke->transform().position(), "tap the old coal", hint.progress);
    hint.busy = true;  // the scraper, the coal or the brush is playing out
    return hint;
}

void ScrapeOffMoss::PlayAnimation() {
    // A second tap on the scraper, or one after the coal went, starts nothing new.
    if (scraping_ || coalTapped_) return;
    scraping_ = true;
    scrapeRoutine_ = StartRoutine(ScrapeRoutine());
}

void ScrapeOffMoss::PutScraperAway() {
    if (scrapeRoutine_) StopRoutine(scrapeRoutine_);
    scrapeRoutine_ = {};
    if (engine::GameObject* scrapper = scrapperObject.Get()) scrapper->SetActive(false);
    if (engine::AudioSource* audio = scrapAudio.Get()) audio->gameObject().SetActive(false);
}

engine::Routine ScrapeOffMoss::ScrapeRoutine() {
    if (engine::Animator* a = animator.Get()) {
        if (a->HasState(kScrapperState)) {
            a->Play(kScrapperState);
        } else {
            // Waiting for a state that never comes would leave the chore stuck.
            engine::Log::Error("Animator on '" + a->gameObject().name() + "' has no state '" +
                               kScrapperState + "'; the scraper finishes at once");
            animator = nullptr;
        }
    }
    if (engine::AudioSource* audio = scrapAudio.Get()) audio->gameObject().SetActive(true);
    // The state starts on the animator's next step; wait for it, then for one pass of it.
    while (engine::Animator* a = animator.Get()) {
        if (a->GetCurrentAnimatorStateInfo(0).IsName(kScrapperState)) break;
        co_await engine::NextFrame{};
    }
    if (engine::Animator* a = animator.Get())
        co_await engine::WaitForSeconds{a->GetCurrentAnimatorStateInfo(0).length};
    engine::Log::Info("Scrapper animation finished. Calling next method.");
    if (engine::GameObject* scrapper = scrapperObject.Get()) scrapper->SetActive(false);
    if (engine::AudioSource* audio = scrapAudio.Get()) audio->gameObject().SetActive(false);
    scrapeRoutine_ = {};
    engine::Tweens::DelayedCall(this, 0.25f, [this] {
        // The coal may have been tapped already: no ring round where it was.
        if (coalTapped_) return;
        if (engine::GameObject* stroke = coalStroke.Get()) stroke->SetActive(true);
    });
}

void ScrapeOffMoss::RemoveCoal(engine::GameObject* coal) {
    if (coalTapped_) return;
    coalTapped_ = true;
    // The ring round the coal goes with it, and so does a scraper still at work when the
    // coal was tapped first.
    if (engine::GameObject* stroke = coalStroke.Get()) stroke->SetActive(false);
    PutScraperAway();
    // The removal's callback belongs to the coal; the chore may be gone by then.
    const engine::Ref<ScrapeOffMoss> self(this);
    ItemRemovalUtility::RemoveCover(coal, "", placingAudio.Get(), itemPlace, itemExit, [self] {
        ScrapeOffMoss* chore = self.Get();
        if (!chore) return;
        engine::Tweens::DelayedCall(chore, 0.25f, [chore] {
            if (engine::GameObject* brush = chore->brushObject.Get()) brush->SetActive(true);
            chore->BrushTheDust();
        });
    });
}

void ScrapeOffMoss::BrushTheDust() {
    engine::Tweens::DelayedCall(this, kBrushSeconds, [this] {
        // The sweeping brush and the ring belong to this chore: none stays for the next one.
        if (engine::GameObject* brush = brushObject.Get()) brush->SetActive(false);
        if (engine::GameObject* stroke = coalStroke.Get()) stroke->SetActive(false);
        onStageCompleted.Invoke();
    });
}

void ScrapeOffMoss::Bind(engine::ClassBuilder<ScrapeOffMoss>& c) {
    c.Base<Task>();
    c.Field("onStageStarted", &ScrapeOffMoss::onStageStarted)
        .Field("onStageCompleted", &ScrapeOffMoss::onStageCompleted)
        .Field("animator", &ScrapeOffMoss::animator)
        .Field("scrapAudio", &ScrapeOffMoss::scrapAudio)
        .Field("scrapperObject", &ScrapeOffMoss::scrapperObject)
        .Field("coalStroke", &ScrapeOffMoss::coalStroke)
        .Field("brushObject", &ScrapeOffMoss::brushObject)
        .Field("itemExit", &ScrapeOffMoss::itemExit)
        .Field("itemPlace", &ScrapeOffMoss::itemPlace)
        .Method("PlayAnimation", &ScrapeOffMoss::PlayAnimation)
        .Method("RemoveCoal", &ScrapeOffMoss::RemoveCoal)
        .Method("BrushTheDust", &ScrapeOffMoss::BrushTheDust);
}

}  // namespace Quillmoth::Tidyvale::LivingRoom

ENGINE_REGISTER(Quillmoth::Tidyvale::LivingRoom::ScrapeOffMoss)
