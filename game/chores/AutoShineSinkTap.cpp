/*
 * Plays a spraying job that needs no input: the bottle slides in, passes over the targets in
 * order, slides out, and the chore ends. StartTask brings in the bottle, then SprayAlongPoints
 * builds the whole path as one sequence whose last callback is Leave, and Leave ends in Finish. A
 * missing bottle or an empty target list skips ahead to a later step, so the chore still
 * completes.
 */
#include "game/chores/AutoShineSinkTap.h"

#include <string>

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_clip_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "game/hud/ProgressBar.h"
#include "game/hud/UIManager.h"
#include "game/items/ItemRemovalUtility.h"

namespace Tweens = engine::Tweens;
using engine::GameObject;
using engine::Vec3;

namespace {

void SetActive(const engine::Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.Get()) o->SetActive(active);
}

// The HUD and its bar are both optional; without them the progress is dropped and the spraying
// goes on.
void SetProgress(float fraction) {
    if (UIManager* hud = UIManager::Instance; hud && hud->_progressBar.Get())
        hud->_progressBar->UpdateProgress(fraction);
}

}  // namespace

void AutoShineSinkTap::StartTask(Stage* stage) {
    Task::StartTask(stage);
    // Must be set before the early Finish below, which would otherwise return without reporting
    // completion.
    running_ = true;
    legsDone_ = 0;
    onStageStarted.Invoke();
    GameObject* bottle = sprayObject.Get();
    if (!bottle) {
        engine::Log::Error("AutoShineSinkTap '" + gameObject().name() +
                           "': sprayObject is not set; nothing is sprayed");
        Finish();
        return;
    }
    bottle->SetActive(true);
    engine::Transform& t = bottle->transform();
    // The slide ends where the bottle stands now, so that place is saved before the offset is
    // applied.
    const Vec3 rest = t.localPosition();
    t.SetLocalPosition(rest + Vec3{kSlideDistance, 0, 0});
    ItemRemovalUtility::PlayClip(bumperSfx.Get(), itemOut);
    Tweens::LocalMove(t, rest, kSlideInSeconds).OnComplete([this] {
        SprayAlongPoints(sprayObject.Get(), sprayTargets, kSecondsPerLeg);
    });
}

void AutoShineSinkTap::SprayAlongPoints(GameObject* object,
                                        const std::vector<engine::Ref<GameObject>>& points,
                                        float secondsPerLeg) {
    if (!object) return Finish();
    if (points.empty()) {
        engine::Log::Error("AutoShineSinkTap '" + gameObject().name() +
                           "': No spray points provided. sprayTargets is empty; the bottle leaves");
        return Leave();
    }
    SetActive(shineParticle, true);
    const int legs = static_cast<int>(points.size());
    // The sequence belongs to the chore, whose callbacks it runs.
    engine::Sequence path = Tweens::CreateSequence(this);
    path.AppendInterval(kSprayPause).AppendCallback([this] { SetActive(sprayParticle, true); });
    // Target positions are read while the sequence is being built, so a target that moves later
    // does not bend the path. They are world positions, unlike the local ones used for the slides.
    for (const engine::Ref<GameObject>& point : points) {
        // A lost point is passed over: the bottle goes on to the next.
        if (const GameObject* p = point.Get())
            path.Append(Tweens::Move(object->transform(), p->transform().position(), secondsPerLeg)
                            .SetEase(engine::Ease::Linear));
        // Progress counts lost targets too, so the bar still reaches 1. With 4 targets each adds
        // 0.25; if the second is lost, the bar goes from 0.25 to 0.5 with no leg in between.
        path.AppendCallback([this, legs] {
            ++legsDone_;
            SetProgress(static_cast<float>(legsDone_) / static_cast<float>(legs));
        });
    }
    path.AppendCallback([this] {
        engine::Log::Info("Spraying over all points completed.");
        Leave();
    });
}

void AutoShineSinkTap::Leave() {
    SetActive(sprayParticle, false);
    SetActive(shineParticle, false);
    GameObject* bottle = sprayObject.Get();
    if (!bottle) return Finish();
    ItemRemovalUtility::PlayClip(bumperSfx.Get(), itemOut);
    engine::Transform& t = bottle->transform();
    // The exit is measured from wherever the path left the bottle, not from its starting place,
    // since the last target reached decides where it stands.
    Tweens::LocalMove(t, t.localPosition() + Vec3{kSlideDistance, 0, 0}, kSlideOutSeconds)
        .OnComplete([self = engine::Ref<AutoShineSinkTap>(this)] {
            if (AutoShineSinkTap* chore = self.Get()) chore->Finish();
        });
}

void AutoShineSinkTap::Finish() {
    if (!running_) return;
    // Cleared before the event, so a repeated call, even one made by a listener, reports nothing
    // more.
    running_ = false;
    isCompleted = true;
    SetActive(sprayObject, false);
    onStageCompleted.Invoke();
}

Task::PlayHint AutoShineSinkTap::Hint() const {
    if (!running_) return {};
    return PlayHint::Busy("the spray bottle at work", "leg " + std::to_string(legsDone_));
}

void AutoShineSinkTap::Bind(engine::ClassBuilder<AutoShineSinkTap>& c) {
    c.Base<Task>();
    c.Field("onStageStarted", &AutoShineSinkTap::onStageStarted)
        .Field("onStageCompleted", &AutoShineSinkTap::onStageCompleted)
        .Field("bumperSfx", &AutoShineSinkTap::bumperSfx)
        .Field("itemOut", &AutoShineSinkTap::itemOut)
        .Field("tapPlace", &AutoShineSinkTap::tapPlace)
        .Field("sprayObject", &AutoShineSinkTap::sprayObject)
        .Field("sprayParticle", &AutoShineSinkTap::sprayParticle)
        .Field("shineParticle", &AutoShineSinkTap::shineParticle)
        .Field("sprayTargets", &AutoShineSinkTap::sprayTargets);
}

ENGINE_REGISTER(AutoShineSinkTap)
