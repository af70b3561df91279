#pragma once

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vec.h"
#include "engine/tween/tween.h"
#include "game/flow/Task.h"

namespace engine {
class ScratchSurface;
class SpriteRenderer;
}  // namespace engine
class LeafMover;
class Tool;

namespace Quillmoth::Tidyvale::ModernHouseLawn {

// The scissors over the overgrown shrubs. While the finger is held the blades keep opening and
// closing (one stroke a `duration`); each closing throws cut leaves (the particles and the
// LeafMover), and for the stroke after it the cutting area (`toolIntersect`, kept at the finger
// plus `offset`) may cut: ScissorDraManager on the overgrowth reads scissorDrag. Lifting the
// finger pauses the blades where they are and stops the cutting.
class ScissorDragManager : public Task {
    ENGINE_COMPONENT(ScissorDragManager, "Quillmoth::Tidyvale::ModernHouseLawn::ScissorDragManager")
    engine::Ref<Tool> scissorTool;
    engine::Ref<engine::GameObject> scissorParticles;
    float duration = 1;
    bool scissorDrag = false;                      // the cutting area cuts now
    engine::Ref<engine::GameObject> tool1, tool2;  // the blades
    engine::Ref<engine::GameObject> toolIntersect;
    engine::Ref<LeafMover> leafMover;
    engine::Vec2 offset{1, 1};
    float zDepth = 0;
    engine::SceneEvent onStageStarted;
    engine::SceneEvent onStageCompleted;
    int stepCount = 0;  // strokes done in this cycle, 0 or 1
    // The overgrowth, for the hint: where it is still thick.
    engine::Ref<engine::ScratchSurface> overgrowth;

    void OnEnable() override;
    void StartTask(Stage* stage) override;
    void Update() override;
    // The overgrowth is cut: the scissors leave, onStageCompleted. Once.
    void Complete();
    bool bladesRunning() const;

    // Hold the cutting area along what is left of the overgrowth.
    PlayHint Hint() const override;

  private:
    void BuildBlades();
    void OnStroke();
    engine::Sequence blades_;
    uint32_t leafSeed_ = 7;
};

// The overgrowth the scissors cut. Its ScratchSurface holds the picture and the mask; each
// physics step the cutting area stays in its trigger while the scissors cut, the part of the
// overgrowth under the cutting area wears away (fadeSpeed of full alpha a second). When what is
// still seen falls to 0.175 of the whole picture, the scissors' chore is completed and the rest
// fades out. A soft pulse marks every tenth that goes.
class ScissorDraManager : public engine::Component {
    ENGINE_COMPONENT(ScissorDraManager, "Quillmoth::Tidyvale::ModernHouseLawn::ScissorDraManager")
    static constexpr float kDoneAt = 0.175f;

    engine::Ref<engine::SpriteRenderer> wrinkleRenderer;  // shows the surface; empty: this one's
    engine::Ref<engine::SpriteRenderer> ironRenderer;     // the cutting area
    float fadeSpeed = 2;
    engine::Ref<ScissorDragManager> scissorDraManager;
    float previousTransparency = 1;

    void Start() override;
    void OnTriggerStay2D(engine::Collider2D& other) override;
    // The share cut so far towards the end, 0..1, as the progress bar shows it.
    float CutShare() const;

  private:
    engine::ScratchSurface* Surface() const;
    void Cut(float amount);
    float startTransparency_ = 1;
    bool done_ = false;
};

}  // namespace Quillmoth::Tidyvale::ModernHouseLawn
