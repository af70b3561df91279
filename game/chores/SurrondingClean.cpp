/*
 * Starts one animator state and polls it in each Update until it has run through or can no longer
 * do so. wait_ carries the progress from StartTask to Update: Entering until the state is first
 * seen, then Playing, and None when there is nothing to wait for. Both methods end through Finish,
 * which completes the chore once.
 */
#include "game/chores/SurrondingClean.h"

#include "engine/animation/animator.h"
#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/flow/Stage.h"

void SurrondingClean::StartTask(Stage* stage) {
    Task::StartTask(stage);
    onStageStarted.Invoke();
    wait_ = Wait::None;
    engine::Animator* a = animator.Get();
    if (!a) {
        Finish("SurrondingClean: no animator to play '" + animationStateName + "'");
        return;
    }
    if (!a->HasState(animationStateName)) {
        Finish("SurrondingClean: the animator of " + a->gameObject().name() + " has no state '" +
               animationStateName + "'");
        return;
    }
    a->Play(animationStateName);
    wait_ = Wait::Entering;
}

void SurrondingClean::Update() {
    Task::Update();
    if (wait_ == Wait::None) return;
    engine::Animator* a = animator.Get();
    if (!a || !a->enabled() || !a->gameObject().activeInHierarchy()) {
        Finish("SurrondingClean: the animator playing '" + animationStateName +
               "' was switched off or removed before the state ended");
        return;
    }
    const engine::AnimatorStateInfo state = a->GetCurrentAnimatorStateInfo(0);
    // Entering lasts for the first look only; it tells a state that never came from one that came
    // and was left, and so picks the log line. A state found here goes on to the end test in the
    // same call.
    if (wait_ == Wait::Entering) {
        if (!state.IsName(animationStateName)) {
            // Play enters at once: not being there now means the state will not come.
            Finish("SurrondingClean: the animator did not enter '" + animationStateName + "'");
            return;
        }
        wait_ = Wait::Playing;
    }
    if (!state.IsName(animationStateName)) {
        Finish("SurrondingClean: '" + animationStateName + "' moved on to '" + state.name +
               "' before it ended");
        return;
    }
    // 1 is one full run: 0.97 waits for another frame, 1.02 finishes.
    if (state.normalizedTime >= 1) Finish("Animation completed.", false);
}

// wait_ is cleared first so that Update stops polling. failed changes only the log level; the
// report, the sparkles and the event follow either way.
void SurrondingClean::Finish(const std::string& why, bool failed) {
    wait_ = Wait::None;
    if (isCompleted) return;
    isCompleted = true;
    if (failed)
        engine::Log::Warning(why);
    else
        engine::Log::Info(why);
    ReportIfLastTask();
    if (_stage)
        if (engine::GameObject* sparkles = _stage->_sparkles.Get()) sparkles->SetActive(true);
    onStageCompleted.Invoke();
}

Task::PlayHint SurrondingClean::Hint() const {
    PlayHint hint;
    hint.busy = !isCompleted;
    if (const engine::Animator* a = animator.Get())
        hint.progress = std::to_string(a->normalizedTime());
    return hint;
}

void SurrondingClean::Bind(engine::ClassBuilder<SurrondingClean>& c) {
    c.Base<Task>();
    c.Field("onStageStarted", &SurrondingClean::onStageStarted)
        .Field("onStageCompleted", &SurrondingClean::onStageCompleted)
        .Field("animator", &SurrondingClean::animator)
        .Field("animationStateName", &SurrondingClean::animationStateName);
}

ENGINE_REGISTER(SurrondingClean)
