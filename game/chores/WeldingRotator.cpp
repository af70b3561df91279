/*
 * Builds one weld as a tween sequence (turn, hold with the glow lit, turn back), loops it for the
 * requested number of cycles and raises the completion event after the last. The sequence is kept
 * in a member so that a new run can stop the one before it. The glow is switched through one
 * helper, which does nothing when the object is missing or already in the wanted state.
 */
#include "game/chores/WeldingRotator.h"

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/haptics/haptics.h"
#include "engine/tween/ease_codec.h"
#include "engine/tween/tweens.h"

namespace Tweens = engine::Tweens;

void WeldingRotator::ShowGlow(bool on) {
    if (engine::GameObject* glow = _targetObject.Get(); glow && glow->activeSelf() != on)
        glow->SetActive(on);
}

void WeldingRotator::RunFullAnimationCycle(int cycles) {
    sequence_.Kill();
    // A killed sequence never reaches the callback that hides the glow, so a run stopped during
    // its hold would leave it lit.
    ShowGlow(false);
    // The event is raised inside this call, so listeners run before it returns. Letting -1 through
    // to SetLoops would loop for ever, as FadeInOut does on purpose.
    if (cycles <= 0) {
        OnAnimationComplete.Invoke();
        return;
    }
    engine::Transform& t = transform();
    // x and y are read once and held through the run; only z moves, to -7 and back to 0 whatever
    // it was before. With the default durations a cycle is 0.5 + 1 + 0.5 = 2 s.
    const engine::Vec3 angles = t.localEulerAngles();
    sequence_ =
        Tweens::CreateSequence(this)
            .Append(Tweens::LocalRotate(t, {angles.x, angles.y, kTurnDegrees}, _rotationDuration)
                        .SetEase(_easeType))
            .AppendCallback([this] {
                ShowGlow(true);
                engine::Haptics::SoftImpact();
            })
            .AppendInterval(_holdDuration)
            .AppendCallback([this] { ShowGlow(false); })
            .Append(Tweens::LocalRotate(t, {angles.x, angles.y, 0}, _rotationDuration)
                        .SetEase(_easeType));
    sequence_.SetLoops(cycles, engine::LoopType::Restart).OnComplete([this] {
        OnAnimationComplete.Invoke();
    });
}

void WeldingRotator::OnDisable() {
    ShowGlow(false);
}

void WeldingRotator::Bind(engine::ClassBuilder<WeldingRotator>& c) {
    c.Field("_rotationDuration", &WeldingRotator::_rotationDuration)
        .Field("_holdDuration", &WeldingRotator::_holdDuration)
        .Field("_easeType", &WeldingRotator::_easeType)
        .Field("_targetObject", &WeldingRotator::_targetObject)
        .Field("OnAnimationComplete", &WeldingRotator::OnAnimationComplete)
        .Method("RunFullAnimationCycle", &WeldingRotator::RunFullAnimationCycle);
}

ENGINE_REGISTER(WeldingRotator)
