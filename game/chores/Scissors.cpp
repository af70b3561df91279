/*
 * Cuts a plant layer with scissors that bite in strokes. ScissorDragManager owns the tool and a
 * looping blade sequence; each finished stroke flips scissorDrag, and Update runs the loop only
 * while the finger is down. ScissorDraManager, one letter apart in name, sits on the plant: while
 * the cutting area touches it and scissorDrag is set, it fades the overlap. When little enough is
 * left, it calls Complete on the chore and destroys its own object after a fade.
 */
#include "game/chores/Scissors.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/field_codec.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/haptics/haptics.h"
#include "engine/input/input.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_tweens.h"
#include "engine/scratch/scratch_surface.h"
#include "engine/tween/tweens.h"
#include "game/chores/BlownLeaves.h"
#include "game/flow/Stage.h"
#include "game/hud/ProgressBar.h"
#include "game/hud/UIManager.h"
#include "game/tools/Tool.h"

using engine::Vec3;

namespace Quillmoth::Tidyvale::ModernHouseLawn {

namespace {
constexpr float kBladeAngle = 8;
// The bot sweeps the cutting area slowly enough that every spot of a row is under it for a
// whole cutting stroke (with the shrubs' blades and cutting area).
constexpr float kHintSweepSpeed = 2.4f;
constexpr float kHintSweepMax = 4.0f;
constexpr float kHintSweepMin = 0.6f;
}  // namespace

void ScissorDragManager::OnEnable() {
    isStarted = false;
}

// The resting place is read first, then the scissors start 20 units to the right of it and slide
// back. Blades, movement and input wait for the arrival, so nothing can be cut during the entry.
void ScissorDragManager::StartTask(Stage* stage) {
    Task::StartTask(stage);
    onStageStarted.Invoke();
    stepCount = 0;
    scissorDrag = false;
    Tool* scissors = scissorTool.Get();
    if (!scissors) {
        BuildBlades();
        EnableInputs();
        return;
    }
    scissors->gameObject().SetActive(true);
    engine::Transform& t = scissors->transform();
    const Vec3 rest = t.localPosition();
    t.SetLocalPosition(rest + Vec3{20, 0, 0});
    const engine::Ref<ScissorDragManager> self(this);
    engine::Tweens::LocalMove(t, rest, 0.5f).OnComplete([self] {
        ScissorDragManager* chore = self.Get();
        if (!chore) return;
        chore->BuildBlades();
        if (Tool* arrived = chore->scissorTool.Get()) arrived->DisableMove(false);
        chore->EnableInputs();
    });
}

// Both blades turn at the same time in opposite directions, and Yoyo brings them back, so one step
// is a single closing or opening that lasts `duration`. The previous sequence is killed first,
// otherwise two would report strokes.
void ScissorDragManager::BuildBlades() {
    blades_.Kill();
    engine::Transform* a = tool1 ? &tool1->transform() : nullptr;
    engine::Transform* b = tool2 ? &tool2->transform() : nullptr;
    blades_ = engine::Tweens::CreateSequence(this);
    if (a)
        blades_.Join(engine::Tweens::LocalRotate(*a, {0, 0, kBladeAngle}, duration)
                         .SetEase(engine::Ease::InOutSine));
    if (b)
        blades_.Join(engine::Tweens::LocalRotate(*b, {0, 0, -kBladeAngle}, duration)
                         .SetEase(engine::Ease::InOutSine));
    // With no blades to turn, an empty interval keeps the steps coming, and the cutting rhythm
    // with them.
    if (!a && !b) blades_.AppendInterval(duration);
    blades_.SetLoops(-1, engine::LoopType::Yoyo).OnStepComplete([this] { OnStroke(); });
    // Starts paused; Update lets it run once the finger is down.
    blades_.Pause();
}

bool ScissorDragManager::bladesRunning() const {
    return blades_.IsActive() && blades_.IsPlaying();
}

// Steps alternate. The end of a closing sets scissorDrag, so the opening that follows is the
// stroke that cuts; the end of that opening clears it again. Cutting is therefore on for half of
// the cycle.
void ScissorDragManager::OnStroke() {
    if (stepCount == 0) {
        // The blades have closed: leaves fly, and the next stroke cuts.
        if (engine::GameObject* burst = scissorParticles.Get()) {
            burst->SetActive(true);
            if (auto* particles = burst->GetComponent<engine::ParticleSystem>()) particles->Play();
        }
        scissorDrag = true;
        if (LeafMover* mover = leafMover.Get()) {
            // A small generator kept in leafSeed_ varies the burst. The remainder is 0, 1 or 2, so
            // 3 to 5 leaves fly. The shift picks higher bits, because the low bits of such a
            // generator repeat quickly.
            leafSeed_ = leafSeed_ * 1664525u + 1013904223u;
            const int leaves = 3 + static_cast<int>((leafSeed_ >> 16) % 3);
            for (int i = 0; i < leaves; ++i) mover->SpawnAndMove();
        }
        stepCount = 1;
    } else {
        scissorDrag = false;
        stepCount = 0;
    }
}

void ScissorDragManager::Update() {
    Task::Update();
    if (!isStarted || isCompleted) return;
    // Lifting the finger freezes the blades where they are and stops the cut at once. stepCount is
    // kept, so a cutting stroke broken off here finishes without cutting, and cutting returns
    // after the next closing.
    if (!isTapped) {
        blades_.Pause();
        scissorDrag = false;
        return;
    }
    blades_.Play();
    if (Tool* scissors = scissorTool.Get(); scissors && !scissors->CheckDisableMove())
        scissors->MoveTool();
    engine::Camera* camera = _stage ? _stage->_mainCamera.Get() : nullptr;
    if (engine::GameObject* cut = toolIntersect.Get(); cut && camera) {
        Vec3 pointer = engine::Input::mousePosition();
        // ScreenToWorldPoint takes z as the distance from the camera, so the camera's own z is
        // subtracted: with the camera at -10 and zDepth 0 it is 10.
        pointer.z = zDepth - camera->transform().position().z;
        const Vec3 world = camera->ScreenToWorldPoint(pointer);
        // The cutting area sits `offset` away from the finger; Hint subtracts the same offset to
        // aim it.
        cut->transform().SetPosition({world.x + offset.x, world.y + offset.y, zDepth});
    }
}

// The guard makes a repeated call harmless. Killing the sequence ends the strokes, so scissorDrag
// cannot be set again after it is cleared here.
void ScissorDragManager::Complete() {
    if (isCompleted) return;
    isCompleted = true;
    scissorDrag = false;
    blades_.Kill();
    ReportIfLastTask();
    if (Tool* scissors = scissorTool.Get()) {
        engine::Transform& t = scissors->transform();
        // The factor keeps the sign, so the scissors leave on their own side: from 0.5 they go to
        // 15, from -0.5 to -15.
        engine::Tweens::MoveX(t, t.position().x * 30, 0.5f);
    }
    onStageCompleted.Invoke();
}

Task::PlayHint ScissorDragManager::Hint() const {
    PlayHint hint;
    engine::ScratchSurface* surface = overgrowth.Get();
    Vec3 point, rowEnd;
    // With nothing to cut at the moment, the hint carries no stroke and only says busy, unless the
    // chore is complete.
    if (!isStarted || isCompleted || !surface || !surface->gameObject().activeInHierarchy() ||
        !surface->FindDirtyPoint(point, &rowEnd)) {
        hint.busy = !isCompleted;
        return hint;
    }
    // The finger goes `offset` away from where the blades cut.
    const Vec3 finger{point.x - offset.x, point.y - offset.y, 0};
    // A row from x 1 to 8 is 7 long and is cut to 4, which takes about 1.67 s. A row of 0.1 is
    // stretched to 0.6 and takes 0.25 s.
    const float length = std::clamp(rowEnd.x - point.x, kHintSweepMin, kHintSweepMax);
    hint = PlayHint::Stroke({finger, finger + Vec3{length, 0, 0}}, length / kHintSweepSpeed,
                            "cut " + surface->gameObject().name());
    hint.staysDown = true;
    hint.progress = std::to_string(surface->MeanShownAlpha());
    return hint;
}

void ScissorDragManager::Bind(engine::ClassBuilder<ScissorDragManager>& c) {
    c.Base<Task>();
    c.Field("scissorTool", &ScissorDragManager::scissorTool)
        .Field("scissorParticles", &ScissorDragManager::scissorParticles)
        .Field("duration", &ScissorDragManager::duration)
        .Field("tool1", &ScissorDragManager::tool1)
        .Field("tool2", &ScissorDragManager::tool2)
        .Field("toolIntersect", &ScissorDragManager::toolIntersect)
        .Field("leafMover", &ScissorDragManager::leafMover)
        .Field("offset", &ScissorDragManager::offset)
        .Field("zDepth", &ScissorDragManager::zDepth)
        .Field("onStageStarted", &ScissorDragManager::onStageStarted)
        .Field("onStageCompleted", &ScissorDragManager::onStageCompleted)
        .Field("overgrowth", &ScissorDragManager::overgrowth)
        .Method("Complete", &ScissorDragManager::Complete);
}

engine::ScratchSurface* ScissorDraManager::Surface() const {
    return gameObject().GetComponent<engine::ScratchSurface>();
}

// Without a sprite there is nothing to fade, so the component switches itself off. Otherwise the
// mean alpha at this moment becomes the starting point that CutShare measures from; despite the
// name it is opacity, and it falls as the plant is cut.
void ScissorDraManager::Start() {
    engine::ScratchSurface* surface = Surface();
    if (!surface || !surface->surfaceSprite()) {
        engine::Log::Error("WrinkleRenderer or its sprite is not assigned.");
        SetEnabled(false);
        return;
    }
    if (!wrinkleRenderer) wrinkleRenderer = surface->displayedSprite();
    startTransparency_ = surface->MeanShownAlpha();
}

// Runs for as long as the contact lasts, but cuts only for the iron's own object and only during a
// cutting stroke. Scaling by the fixed step keeps the speed independent of the physics rate:
// fadeSpeed 0.5 with a step of 0.02 s gives 2.55 a call.
void ScissorDraManager::OnTriggerStay2D(engine::Collider2D& other) {
    const ScissorDragManager* chore = scissorDraManager.Get();
    const engine::SpriteRenderer* iron = ironRenderer.Get();
    if (done_ || !chore || !chore->scissorDrag || !iron ||
        &other.gameObject() != &iron->gameObject())
        return;
    Cut(fadeSpeed * 255 * engine::Time::fixedDeltaTime());
}

float ScissorDraManager::CutShare() const {
    const engine::ScratchSurface* surface = Surface();
    // A layer that starts at or below kDoneAt counts as fully cut, which also keeps the division
    // below from meeting zero or a negative range.
    if (!surface || startTransparency_ <= kDoneAt) return 1;
    return std::clamp(
        (startTransparency_ - surface->MeanShownAlpha()) / (startTransparency_ - kDoneAt), 0.0f,
        1.0f);
}

// Fades the rectangle where the two sprites' bounds overlap, then works out pulse, progress and
// completion from the new mean alpha.
void ScissorDraManager::Cut(float amount) {
    engine::ScratchSurface* surface = Surface();
    const engine::SpriteRenderer* wrinkle = wrinkleRenderer.Get();
    const engine::SpriteRenderer* iron = ironRenderer.Get();
    if (!surface || !wrinkle) {
        engine::Log::Warning("Wrinkle texture or pixel array not initialized.");
        return;
    }
    const auto a = wrinkle->bounds(), b = iron->bounds();
    const Vec3 lo{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y), 0};
    const Vec3 hi{std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y), 0};
    // Bounds that only touch or lie apart give no area. Spans 0 to 4 and 3 to 6 overlap from 3 to
    // 4; spans 0 to 2 and 3 to 6 would give 3 to 2 and end here.
    if (!(lo.x < hi.x && lo.y < hi.y)) return;
    surface->FadeBox(lo, hi, amount);

    const float t = surface->MeanShownAlpha();
    // One soft pulse for the tenth the cut just went under, however many it went past.
    for (int tenth = 9; tenth >= 1; --tenth) {
        // Going from 0.72 to 0.48 matches at 0.7 and stops there, so 0.6 and 0.5 give no pulse of
        // their own. previousTransparency must keep the old value until the loop is over.
        const float step = tenth / 10.0f;
        if (t <= step && step < previousTransparency) {
            engine::Haptics::SoftImpact();
            break;
        }
    }
    previousTransparency = t;
    if (UIManager* hud = UIManager::Instance; hud && hud->_progressBar.Get())
        hud->_progressBar->UpdateProgress(CutShare());
    if (t > kDoneAt) return;
    // Set before the chore is told, so contacts during the closing fade no longer cut.
    done_ = true;
    if (ScissorDragManager* chore = scissorDraManager.Get()) chore->Complete();
    engine::Haptics::SoftImpact();
    if (engine::SpriteRenderer* shown = wrinkleRenderer.Get()) {
        const engine::Ref<ScissorDraManager> self(this);
        // The object is destroyed only after the fade has been seen. The reference covers the case
        // that it has gone by then.
        engine::Tweens::Fade(*shown, 0, 0.5f).OnComplete([self] {
            if (ScissorDraManager* cut = self.Get()) cut->world().Destroy(&cut->gameObject());
        });
    }
}

void ScissorDraManager::Bind(engine::ClassBuilder<ScissorDraManager>& c) {
    c.Field("wrinkleRenderer", &ScissorDraManager::wrinkleRenderer)
        .Field("ironRenderer", &ScissorDraManager::ironRenderer)
        .Field("fadeSpeed", &ScissorDraManager::fadeSpeed)
        .Field("scissorDraManager", &ScissorDraManager::scissorDraManager)
        .Field("previousTransparency", &ScissorDraManager::previousTransparency);
}

}  // namespace Quillmoth::Tidyvale::ModernHouseLawn

ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::ScissorDragManager)
ENGINE_REGISTER(Quillmoth::Tidyvale::ModernHouseLawn::ScissorDraManager)
