/*
 * Runs a stage's ending as one coroutine, started by Play. Run goes through timed effects and up
 * to two open-ended waits, which end when OfferDone and PraiseClosed raise their flags. Both are
 * bound by name, so scene events can call them. An effect or sound that is not set is skipped, but
 * its seconds still pass. The last step hands control back through Stage::FinishStage.
 */
#include "game/flow/StageEnd.h"

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/flow/Stage.h"

namespace {

// The particle systems of an effect object: the object's own and its children's.
std::vector<engine::ParticleSystem*> SystemsOf(engine::GameObject& effect) {
    // Inactive ones count too: an effect is sized before it is switched on, and its systems would
    // otherwise be missed.
    return effect.GetComponentsInChildren<engine::ParticleSystem>(/*includeInactive=*/true);
}

void PlaySound(engine::AudioSource* sound) {
    if (sound) sound->Play();
}

}  // namespace

void StageEnd::Play(Stage& stage) {
    if (playing_) {
        engine::Log::Warning(gameObject().name() + ": the stage ending is already playing; " +
                             "a second start is ignored");
        return;
    }
    // Nothing clears this again, so an ending plays once in its object's life.
    playing_ = true;
    stage_ = &stage;
    StartRoutine(Run());
}

void StageEnd::OfferDone() {
    offerDone_ = true;
}

void StageEnd::PraiseClosed() {
    praiseClosed_ = true;
}

engine::Routine StageEnd::Run() {
    Stage* stage = stage_.Get();
    engine::Camera* camera = stage ? stage->_mainCamera.Get() : nullptr;

    step_ = "sparkles";
    ShowSparkles(camera);
    PlaySound(chime.Get());
    engine::WaitForSeconds sparkling{sparkleSeconds};
    co_await sparkling;

    if (offersLooks) {
        step_ = "offer";
        // Cleared before the event goes out: an offer that answers inside Invoke still ends the
        // wait, while a call left from earlier does not.
        offerDone_ = false;
        onOffer.Invoke();
        engine::WaitUntil chosen{[this] { return offerDone_; }};
        co_await chosen;
    }

    step_ = "confetti";
    ShowConfetti(camera);
    PlaySound(confettiSound.Get());
    engine::WaitForSeconds celebrating{confettiSeconds};
    co_await celebrating;

    if (engine::GameObject* panel = praise.Get()) {
        step_ = "praise";
        // Cleared before the panel is switched, for the same reason as the offer's flag.
        praiseClosed_ = false;
        panel->SetActive(false);  // its ShowInterstitial acts each time it is switched on
        panel->SetActive(true);
        engine::WaitUntil closed{[this] { return praiseClosed_; }};
        co_await closed;
    }

    step_ = "next stage";
    // Looked up afresh, as the stage may have gone during the waits. The delay is the level's wait
    // before its fade.
    if (Stage* s = stage_.Get()) s->FinishStage(nextStageDelay);
}

void StageEnd::ShowSparkles(engine::Camera* camera) {
    engine::GameObject* effect = sparkles.Get();
    if (!effect) return;
    // Over the restored thing's sprite, or over most of what the camera shows.
    engine::Vec3 centre{}, size{4, 4, 0};
    // A sprite decides first, then the camera, then the bare position of `restored` with the
    // default 4 by 4 box.
    const auto* sprite = restored ? restored->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (sprite && sprite->sprite) {
        const auto bounds = sprite->bounds();
        centre = bounds.center();
        size = bounds.size();
    } else if (camera) {
        centre = camera->transform().position();
        // 70% of the view's width and 55% of its height, as both camera values are halves: 5 and 8
        // give a box of 7 by 8.8 in a view of 10 by 16.
        size = {camera->halfWidth() * 1.4f, camera->orthographicSize * 1.1f, 0};
    } else if (restored) {
        centre = restored->transform().position();
    }
    centre.z = 0;
    effect->transform().SetPosition(centre);
    // Each side is at least 1 unit, so a sprite of 0.4 by 3 gets a box of 1 by 3.
    for (engine::ParticleSystem* system : SystemsOf(*effect))
        system->shape.boxSize = {std::max(size.x, 1.0f), std::max(size.y, 1.0f)};
    effect->SetActive(true);
}

void StageEnd::ShowConfetti(engine::Camera* camera) {
    engine::GameObject* effect = confetti.Get();
    if (!effect) return;
    // A strip along the top of the view; the paper falls through the whole screen.
    if (camera) {
        engine::Vec3 top = camera->transform().position();
        // Half the view's height above its centre: a camera at y 2 with size 8 puts the strip at y
        // 10.
        top.y += camera->orthographicSize;
        top.z = 0;
        effect->transform().SetPosition(top);
        for (engine::ParticleSystem* system : SystemsOf(*effect))
            system->shape.boxSize = {camera->halfWidth() * 2, 0.5f};
    }
    // Without a camera the confetti plays where the asset placed it.
    effect->SetActive(true);
}

void StageEnd::Bind(engine::ClassBuilder<StageEnd>& c) {
    c.Field("sparkles", &StageEnd::sparkles)
        .Field("restored", &StageEnd::restored)
        .Field("chime", &StageEnd::chime)
        .Field("confetti", &StageEnd::confetti)
        .Field("confettiSound", &StageEnd::confettiSound)
        .Field("praise", &StageEnd::praise)
        .Field("offersLooks", &StageEnd::offersLooks)
        .Field("onOffer", &StageEnd::onOffer)
        .Field("sparkleSeconds", &StageEnd::sparkleSeconds)
        .Field("confettiSeconds", &StageEnd::confettiSeconds)
        .Field("nextStageDelay", &StageEnd::nextStageDelay)
        .Method("OfferDone", &StageEnd::OfferDone)
        .Method("PraiseClosed", &StageEnd::PraiseClosed);
}

ENGINE_REGISTER(StageEnd)
