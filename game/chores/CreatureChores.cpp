/*
 * Runs the chores in which a tool slides in, follows the finger and leaves once enough has been
 * found. StartTask brings the tool in, and its arrival opens input and calls Armed. From then on
 * Update turns isTapped into spray, finger events and tool movement. Successes come from outside
 * through CountSuccess, which compares Found with Goal and passes to Finish, and Finish leads to
 * End and onStageCompleted. The chores share this path and differ in their rules and a few
 * overrides.
 */
#include "game/chores/CreatureChores.h"

#include <string>

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider2d.h"
#include "engine/tween/tweens.h"
#include "game/ads/AdsManager.h"
#include "game/chores/CobWebs.h"
#include "game/flow/Stage.h"
#include "game/hud/ProgressBar.h"
#include "game/hud/UIManager.h"
#include "game/tools/Tool.h"

using Rules = CreatureChoreRules;
using engine::Vec3;

// The family at a glance.
const Rules BugsRemoval::kRules{.entry = Rules::Entry::FromLeft,
                                .entrySeconds = 0.25f,
                                .exitTo = {-20, 0, 0},
                                .exitSeconds = 0.25f,
                                .sparklesOnGoal = true,
                                .showsProgress = true};
// The completion delay is half the exit time, so onStageCompleted fires and the chore's object is
// deactivated while the broom's exit tween is only halfway through.
const Rules CobWebRemoval::kRules{.entry = Rules::Entry::WorldXToZero,
                                  .entrySeconds = 0.5f,
                                  .exit = Rules::Exit::WorldXTimes,
                                  .exitSeconds = 0.5f,
                                  .completeDelay = 0.25f,
                                  .deactivatesOnEnd = true,
                                  .showsProgress = true,
                                  .hintHoldSeconds = 2.4f};
// Because completion waits for the exit, onStageCompleted comes a full second after the last
// insect is counted.
const Rules InsectSpray::kRules{.entry = Rules::Entry::ToLocalZero,
                                .entrySeconds = 0.5f,
                                .exitTo = {-15, 0, 0},
                                .exitSeconds = 1,
                                .completesAfterExit = true,
                                .sprayWhileHeld = true};

// Input stays closed until the entry tween completes, so the player cannot drag the tool while the
// tween is still moving it.
void CreatureChore::StartTask(Stage* stage) {
    Task::StartTask(stage);
    counter = 0;
    onStageStarted.Invoke();
    ShowSpray(false);
    engine::GameObject* t = tool.Get();
    // With no tool there is no arrival to wait for, so input opens at once. Armed is called only
    // when a tool arrives.
    if (!t) {
        EnableInputs();
        return;
    }
    t->SetActive(true);
    engine::Transform& tr = t->transform();
    // The tween moves the tool, not the chore, so either may be gone when it ends. Each is held by
    // a reference and checked on its own.
    const engine::Ref<CreatureChore> self(this);
    const engine::Ref<engine::GameObject> toolRef(t);
    auto arrived = [self, toolRef] {
        if (engine::GameObject* tool = toolRef.Get())
            if (Tool* held = tool->GetComponent<Tool>()) held->DisableMove(false);
        if (CreatureChore* chore = self.Get()) {
            chore->EnableInputs();
            chore->Armed();
        }
    };
    // Only X is tweened here, so the tool keeps its height and depth. The LocalMove below would
    // pull all three axes to its target.
    if (rules_.entry == Rules::Entry::WorldXToZero) {
        engine::Tweens::MoveX(tr, 0, rules_.entrySeconds).OnComplete(arrived);
        return;
    }
    // For ToLocalZero the target stays at zero. FromLeft replaces it with the resting place: a
    // tool resting at x 3 is put at -17 and moved back to 3.
    Vec3 rest{};
    if (rules_.entry == Rules::Entry::FromLeft) {
        rest = tr.localPosition();
        tr.SetLocalPosition(rest + Vec3{-20, 0, 0});
    }
    engine::Tweens::LocalMove(tr, rest, rules_.entrySeconds).OnComplete(arrived);
}

void CreatureChore::Update() {
    Task::Update();
    if (!isStarted || isCompleted) return;
    if (rules_.sprayWhileHeld) ShowSpray(isTapped);
    // Reports only changes, so FingerChanged runs once per press and once per release, not every
    // frame.
    if (isTapped != wasTapped_) {
        wasTapped_ = isTapped;
        FingerChanged(isTapped);
    }
    if (isTapped) FollowFinger();
}

// A tool with a Tool component moves itself; any other is placed straight under the finger. Either
// way _mousePosition ends up as the tool's position, not the raw screen point.
void CreatureChore::FollowFinger() {
    engine::GameObject* t = tool.Get();
    if (!t) return;
    if (Tool* held = t->GetComponent<Tool>()) {
        held->MoveTool();
        _mousePosition = t->transform().position();
        return;
    }
    engine::Camera* camera = _stage ? _stage->_mainCamera.Get() : nullptr;
    if (!camera) return;
    Vec3 world = camera->ScreenToWorldPoint(engine::Input::mousePosition());
    // Drops the depth that comes from the camera, keeping the tool on the z = 0 plane.
    world.z = 0;
    _mousePosition = world;
    t->transform().SetPosition(world);
}

void CreatureChore::CountSuccess() {
    if (isCompleted) return;
    ++counter;
    const int found = Found(), goal = Goal();
    // The goal check prevents a division by zero, and the cast keeps the fraction: one of three
    // gives 0.33, where integer division would give 0.
    if (rules_.showsProgress && goal > 0)
        if (UIManager* hud = UIManager::Instance; hud && hud->_progressBar.Get())
            hud->_progressBar->UpdateProgress(static_cast<float>(found) / goal);
    if (found >= goal) Finish();
}

// Setting isCompleted first makes Update return early and later counts do nothing, so whatever
// Update would still have switched off has to be switched off here.
void CreatureChore::Finish() {
    isCompleted = true;
    ReportIfLastTask();
    ShowSpray(false);
    // The goal can be reached with the finger still down. Update will no longer report the
    // release, so it is sent from here; otherwise the broom's sound would stay unmuted.
    if (wasTapped_) {
        wasTapped_ = false;
        FingerChanged(false);
    }
    if (rules_.sparklesOnGoal && _stage)
        if (engine::GameObject* sparkles = _stage->_sparkles.Get()) sparkles->SetActive(true);
    const engine::Ref<CreatureChore> self(this);
    engine::GameObject* t = tool.Get();
    if (!t) {
        End();
        return;
    }
    engine::Transform& tr = t->transform();
    // WorldXTimes pushes the tool out on the side where it already is: with a factor of 10, x 2
    // goes to 20 and x -2 to -20.
    engine::Tween exit =
        rules_.exit == Rules::Exit::WorldXTimes
            ? engine::Tweens::MoveX(tr, tr.position().x * rules_.exitTimesX, rules_.exitSeconds)
            : engine::Tweens::LocalMove(tr, rules_.exitTo, rules_.exitSeconds);
    if (rules_.completesAfterExit) {
        exit.OnComplete([self] {
            if (CreatureChore* chore = self.Get()) chore->End();
        });
    } else if (rules_.completeDelay > 0) {
        engine::Tweens::DelayedCall(this, rules_.completeDelay, [this] { End(); });
    } else {
        End();
    }
}

// The event goes out before the object is switched off, so listeners still find the chore active.
void CreatureChore::End() {
    onStageCompleted.Invoke();
    if (rules_.deactivatesOnEnd) gameObject().SetActive(false);
}

void CreatureChore::LoadNextTask() {
    if (_stage) _stage->LoadNextTask();
}

// Update calls this every frame while the chore runs, so it touches the object only when its state
// really changes.
void CreatureChore::ShowSpray(bool on) {
    if (engine::GameObject* s = spray.Get(); s && s->activeSelf() != on) s->SetActive(on);
}

Task::PlayHint CreatureChore::Hint() const {
    PlayHint hint;
    if (!isStarted || isCompleted) {
        // A chore that has not started reports busy, meaning wait; a completed one reports neither
        // busy nor a target.
        hint.busy = !isCompleted;
        return hint;
    }
    // Takes the first target in list order, not the nearest. Creatures switch off their collider
    // when touched, which moves the hint on before the success is counted.
    for (const auto& ref : targets) {
        const engine::Collider2D* target = ref.Get();
        if (!target || !target->enabled() || !target->gameObject().activeInHierarchy()) continue;
        // Bounds whose minimum lies beyond their maximum are empty, so the object's position is
        // used instead. Bounds from (1, 2) to (3, 4) give the centre (2, 3).
        const Vec3 at = target->bounds().min.x <= target->bounds().max.x
                            ? Vec3{(target->bounds().min.x + target->bounds().max.x) / 2,
                                   (target->bounds().min.y + target->bounds().max.y) / 2, 0}
                            : target->transform().position();
        hint = PlayHint::Hold(at, rules_.hintHoldSeconds, "find " + target->gameObject().name());
        hint.progress = std::to_string(counter);
        return hint;
    }
    // Everything is found; the last ones are still on their way to being counted.
    hint.busy = true;
    hint.progress = std::to_string(counter);
    return hint;
}

BugsRemoval::BugsRemoval() : CreatureChore(kRules) {}
void BugsRemoval::Bind(engine::ClassBuilder<BugsRemoval>& c) {
    BindShared(c, "magnifyingGlass", "CheckCompleted");
}

CobWebRemoval::CobWebRemoval() : CreatureChore(kRules) {}
// Clearing isStarted keeps Update idle after the object is switched on again, and the broom stays
// silent until the first press.
void CobWebRemoval::OnEnable() {
    isStarted = false;
    if (engine::AudioSource* audio = broomAudioSource.Get()) audio->SetMute(true);
}
int CobWebRemoval::Found() const {
    int gone = 0;
    for (const auto& web : _cobWebEffects)
        if (const CobWebEffect* w = web.Get(); w && w->isCompleted) ++gone;
    return gone;
}
// An empty list gives a goal of 0: the progress bar is then skipped and the first CheckCompletion
// call ends the chore.
int CobWebRemoval::Goal() const {
    return static_cast<int>(_cobWebEffects.size());
}
// The webs start only once the broom has arrived and input is open.
void CobWebRemoval::Armed() {
    for (const auto& web : _cobWebEffects)
        if (CobWebEffect* w = web.Get()) w->StartEffect();
}
// Lifting the finger mutes the sound instead of stopping it, and Play is skipped while the clip is
// still running, so quick taps do not restart it.
void CobWebRemoval::FingerChanged(bool down) {
    if (engine::AudioSource* audio = broomAudioSource.Get()) {
        audio->SetMute(!down);
        if (down && !audio->isPlaying()) audio->Play();
    }
}
void CobWebRemoval::Bind(engine::ClassBuilder<CobWebRemoval>& c) {
    BindShared(c, "broom", "CheckCompletion");
    c.Field("_cobWebEffects", &CobWebRemoval::_cobWebEffects)
        .Field("broomAudioSource", &CobWebRemoval::broomAudioSource);
}

InsectSpray::InsectSpray() : CreatureChore(kRules) {}
void InsectSpray::OnEnable() {
    // Weak phones skip the spray's warm-up.
    if (AdsManager* ads = AdsManager::instance; ads && ads->isLowEndDevice)
        if (engine::GameObject* s = spray.Get())
            if (auto* particles = s->GetComponent<engine::ParticleSystem>())
                particles->main.prewarm = false;
}
void InsectSpray::Bind(engine::ClassBuilder<InsectSpray>& c) {
    BindShared(c, "sprayBottle", "checkForCompletion");
    // Of the three chores, only this one binds the spray object and the counter as fields, under
    // names that differ from the members.
    c.Field("sprayParticles", &InsectSpray::spray)
        .Field("InsectCount", &InsectSpray::counter)
        .Method("LoadNextTask", &InsectSpray::LoadNextTask);
}

ENGINE_REGISTER(BugsRemoval)
ENGINE_REGISTER(CobWebRemoval)
ENGINE_REGISTER(InsectSpray)
