#pragma once

#include <functional>

namespace engine {
class Image;
class Transform;
}  // namespace engine

// The game's standard fades and pops, so every screen moves with the same timing and curves.
// Each call makes its tween and forgets it. Callbacks may be empty.
//
// Naming follows the screen: FadeOut hides the game behind the white image, FadeIn reveals it.
// The callers deactivate the fade image themselves when a fade-in ends. Without an image (a
// scene with no HUD) the fades still call back after their duration, so the play loop keeps
// its timing.
class Extensions {
  public:
    using Callback = std::function<void()>;
    Extensions() = delete;

    static void FadeIn(engine::Image* image, Callback onDone, float duration);
    static void FadeOut(engine::Image* image, Callback onDone, float duration);
    static void PopIn(engine::Transform* transform, Callback onDone = {});
    static void PopInTask(engine::Transform* transform, Callback onDone, float decreaseValue);
    // Runs on real time, so it finishes even while the game is paused.
    static void PopOut(engine::Transform* transform, Callback onDone = {});
    static void PoppingLoop(engine::Transform* transform);
    static void Popping(engine::Transform* transform, int loopCount);
    static void UnPopScale(engine::Transform* transform);
    static void PlaceOnPosition(engine::Transform* transform);

  private:
    static void Fade(engine::Image* image, float from, float to, Callback onDone, float duration);
};
