/*
 * A scraper collects blobs one after another and carries them off. StartTask slides it in and
 * shows the hint; StartScrapingSequence then begins a chain in which VisitBlob moves to a blob,
 * strokes up and down and calls itself for the next index from the last tween's callback. When the
 * list runs out, Leave sends the scraper away and Finish reports the end. Two flags mark different
 * moments: _isCompletedGum is set when scraping begins, finished_ when the chore is over.
 */
#include "game/chores/ChewingGumRemove.h"

#include <optional>
#include <string>

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/particles/min_max.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/pointer_press.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/ease_codec.h"
#include "engine/tween/tweens.h"
#include "game/base/SettingsState.h"
#include "game/hud/ProgressBar.h"
#include "game/hud/UIManager.h"

namespace Tweens = engine::Tweens;
using engine::GameObject;
using engine::Ref;
using engine::Vec3;

size_t ChewingGumRemove::BlobCount() const {
    size_t n = 0;
    // Counts only references that still lead to an object, so empty entries in the list affect
    // neither the start check nor the progress.
    for (const Ref<GameObject>& blob : gumTargets) n += blob.Get() != nullptr;
    return n;
}

void ChewingGumRemove::StartTask(Stage* stage) {
    Task::StartTask(stage);
    GameObject* scraper = scrapper.Get();
    if (!scraper || BlobCount() == 0) {
        // Without a scraper or a blob nothing could ever end the chore: it is reported and
        // skipped, so the stage goes on.
        engine::Log::Error("ChewingGumRemove '" + gameObject().name() +
                           "': Missing scrapper or gum targets (scrapper " +
                           (scraper ? "set" : "not set") + ", " +
                           std::to_string(gumTargets.size()) + " gumTargets, " +
                           std::to_string(BlobCount()) + " of them there); the chore is skipped");
        // Also closes StartScrapingSequence, so a later call cannot set the scraper going on a
        // skipped chore.
        _isCompletedGum = true;
        return Finish();
    }
    onStageStarted.Invoke();
    // The scraper is moved aside before it is switched on, so it is not seen at its resting place
    // before sliding in.
    const Vec3 rest = scraper->transform().localPosition();
    scraper->transform().SetLocalPosition(rest + Vec3{kSlideDistance, 0, 0});
    scraper->SetActive(true);
    Tweens::LocalMove(scraper->transform(), rest, kSlideSeconds).OnComplete([this] {
        hintShown_ = true;
        if (GameObject* hint = handHolder.Get()) hint->SetActive(true);
    });
}

void ChewingGumRemove::StartScrapingSequence() {
    // The flag is raised at the first call, so a repeated tap cannot start a second chain of
    // tweens on the same scraper.
    if (_isCompletedGum || !scrapper.Get()) return;
    _isCompletedGum = true;
    VisitBlob(0);
}

Vec3 ChewingGumRemove::AttachPoint(int index) const {
    // Seeding from the index alone gives each blob the same spot on the scraper in every run:
    // index 0 uses seed 17, and larger products wrap as unsigned numbers. The spot lies within
    // attachScatter of gumAttachOffset on both axes.
    engine::ParticleRandom random(static_cast<uint32_t>(index) * 0x9e3779b1u + 17);
    const float rx = random.Range(-attachScatter, attachScatter);
    const float ry = random.Range(-attachScatter, attachScatter);
    return gumAttachOffset + Vec3{rx, ry, 0};
}

void ChewingGumRemove::VisitBlob(size_t index) {
    GameObject* scraper = scrapper.Get();
    while (index < gumTargets.size() && !gumTargets[index].Get()) ++index;  // a missing blob
    if (!scraper) return;
    // Missing entries have been skipped by now. With a list of blob, empty, blob, the visits are 0
    // and 2, and the next index, 3, leads to Leave.
    if (index >= gumTargets.size()) return Leave();
    engine::Transform& blade = scraper->transform();
    const Vec3 blob = gumTargets[index].Get()->transform().position();
    // Only x and y come from the blob; the scraper keeps its own z, so its depth does not change.
    Tweens::Move(blade, {blob.x, blob.y, blade.position().z}, moveDuration)
        .SetEase(moveEase)
        .OnComplete([this, index] {
            GameObject* s = scrapper.Get();
            if (!s) return;
            // Attached before the strokes, so the blob travels with the scraper up, down and on to
            // the next one.
            AttachBlob(index);
            ShowDust(true);
            engine::Transform& t = s->transform();
            // Remembered before the upward stroke, so the downward one returns to exactly this
            // height and strokes do not add up to a drift.
            const float y = t.position().y;
            Tweens::MoveY(t, y + scrapeDistance, scrapeDuration)
                .SetEase(scrapeEase)
                .OnComplete([this, y, index] {
                    GameObject* again = scrapper.Get();
                    if (!again) return;
                    Tweens::MoveY(again->transform(), y, scrapeDuration)
                        .SetEase(scrapeEase)
                        .OnComplete([this, index] {
                            ShowDust(false);
                            // Called only when the downward stroke has ended, so two blobs are
                            // never worked on at once.
                            VisitBlob(index + 1);
                        });
                });
        });
}

void ChewingGumRemove::AttachBlob(size_t index) {
    GameObject* blob = gumTargets[index].Get();
    GameObject* scraper = scrapper.Get();
    if (!blob || !scraper) return;
    if (auto* sprite = blob->GetComponent<engine::SpriteRenderer>()) sprite->sortingOrder += 2;
    // Keeping the world position avoids a jump when the parent changes; the tween below then eases
    // the blob to its spot in the scraper's local space.
    blob->transform().SetParent(&scraper->transform(), /*worldPositionStays=*/true);
    if (engine::AudioSource* audio = gumAudio.Get(); audio && SettingsState::SoundState())
        audio->Play();
    Tweens::LocalMove(blob->transform(), AttachPoint(static_cast<int>(index)), kAttachSeconds)
        .SetEase(engine::Ease::OutBack);
    engine::Log::Info("Gum " + std::to_string(index) + " scraped and attached.");
    ++scraped_;
    // The blob just attached is itself counted, so the divisor is at least 1. With 2 of 4 blobs
    // scraped the bar gets 0.5; the casts keep the division from dropping the fraction.
    if (UIManager* hud = UIManager::Instance; hud && hud->_progressBar.Get())
        hud->_progressBar->UpdateProgress(static_cast<float>(scraped_) /
                                          static_cast<float>(BlobCount()));
}

void ChewingGumRemove::Leave() {
    engine::Log::Info("All gums scraped.");
    if (GameObject* scraper = scrapper.Get()) {
        engine::Transform& t = scraper->transform();
        // It leaves towards negative x, the side opposite to where it came in. Finish does not
        // wait for this slide, so the chore completes while the scraper is still moving.
        Tweens::LocalMove(t, t.localPosition() + Vec3{-kSlideDistance, 0, 0}, kSlideSeconds);
    }
    Finish();
}

// The chore's one ending.
void ChewingGumRemove::Finish() {
    // Both the skipped and the normal ending come here. The flag is set before the event, so a
    // listener that leads back here cannot announce the completion twice.
    if (finished_) return;
    finished_ = true;
    isCompleted = true;
    onStageCompleted.Invoke();
}

void ChewingGumRemove::ShowDust(bool on) const {
    if (GameObject* dust = scrapeDust.Get()) dust->SetActive(on);
}

Task::PlayHint ChewingGumRemove::Hint() const {
    if (finished_) return {};
    const GameObject* hint = handHolder.Get();
    // A tap is offered only between the end of the slide-in and the start of the scraping, and
    // only while the hint is visible.
    if (hintShown_ && !_isCompletedGum && hint && hint->activeInHierarchy()) {
        // The collider's press point is preferred, because the hint's own position need not lie on
        // the area that takes the tap.
        const std::optional<Vec3> press =
            engine::PressPoint(hint->GetComponent<engine::Collider2D>());
        return PlayHint::Tap(press ? *press : hint->transform().position(), "tap the gum hint",
                             "hint");
    }
    PlayHint wait;
    wait.busy = true;
    wait.what = "the scraper at the gum";
    // The number rises with each attached blob, so the text changes as the scraping moves on
    // although nothing is there to tap.
    wait.progress = "gum " + std::to_string(scraped_);
    return wait;
}

// StartScrapingSequence is bound so that it can be called by name; it is the one place that starts
// the chain at blob 0.
void ChewingGumRemove::Bind(engine::ClassBuilder<ChewingGumRemove>& c) {
    c.Base<Task>();
    c.Field("scrapper", &ChewingGumRemove::scrapper)
        .Field("handHolder", &ChewingGumRemove::handHolder)
        .Field("gumTargets", &ChewingGumRemove::gumTargets)
        .Field("moveDuration", &ChewingGumRemove::moveDuration)
        .Field("scrapeDistance", &ChewingGumRemove::scrapeDistance)
        .Field("scrapeDuration", &ChewingGumRemove::scrapeDuration)
        .Field("gumAttachOffset", &ChewingGumRemove::gumAttachOffset)
        .Field("attachScatter", &ChewingGumRemove::attachScatter)
        .Field("gumAudio", &ChewingGumRemove::gumAudio)
        .Field("scrapeDust", &ChewingGumRemove::scrapeDust)
        .Field("moveEase", &ChewingGumRemove::moveEase)
        .Field("scrapeEase", &ChewingGumRemove::scrapeEase)
        .Field("onStageStarted", &ChewingGumRemove::onStageStarted)
        .Field("onStageCompleted", &ChewingGumRemove::onStageCompleted)
        .Field("_isCompletedGum", &ChewingGumRemove::_isCompletedGum)
        .Method("StartScrapingSequence", &ChewingGumRemove::StartScrapingSequence);
}

ENGINE_REGISTER(ChewingGumRemove)
