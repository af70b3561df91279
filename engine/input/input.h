#pragma once

#include <functional>
#include <vector>

#include "engine/core/world.h"
#include "engine/math/vec.h"

namespace engine {

// One pointer: the mouse, or the first finger. Screen points are pixels from the bottom left.
enum class PointerEventType { Press, Move, Release };

struct PointerEvent {
    PointerEventType type;
    Vec2 position;
};

// Per-world pointer state. Front ends (window, scripted input, the autoplay bot) push events
// at any time; the frame's Input phase turns the queue into this frame's down/held/up flags.
class InputSystem : public WorldService {
  public:
    explicit InputSystem(World& world);
    ~InputSystem() override;

    void Push(PointerEvent event) { queue_.push_back(event); }
    void Press(Vec2 p) { Push({PointerEventType::Press, p}); }
    void Move(Vec2 p) { Push({PointerEventType::Move, p}); }
    void Release(Vec2 p) { Push({PointerEventType::Release, p}); }
    // What the next frame will take, in order (a recording of the session reads it).
    const std::vector<PointerEvent>& queued() const { return queue_; }

    bool down() const { return down_; }
    bool held() const { return held_; }
    bool up() const { return up_; }
    bool pressed() const { return pressed_; }  // the finger is on the screen now
    Vec2 position() const { return position_; }

    // The UI layer answers whether a screen point is over a UI element that takes pointers.
    void SetOverUiTest(std::function<bool(Vec2)> test) {
        overUi_ = std::move(test);
        overUiKnown_ = false;
    }
    bool IsOverUi(Vec2 screen) const { return overUi_ && overUi_(screen); }
    // Whether the pointer is over the UI. Several components ask every frame; the UI is hit
    // tested once, and again only on a frame where the pointer moved, went down or up, or is
    // held (what lies under a held finger may move).
    bool PointerOverUi();

    // Something drawn over the whole game that takes a press before the game does (a
    // full-screen ad, the store's dialog): it returns true for a press it keeps, and the game
    // (UI included) never sees that press. Higher layers are asked first. Moves and releases
    // always reach the game: a release after a kept press finds no finger down and does
    // nothing, and a finger already down when an overlay opens can still lift.
    using PressInterceptor = std::function<bool(Vec2 screen)>;
    int AddPressInterceptor(int layer, PressInterceptor interceptor);
    void RemovePressInterceptor(int id);

    // Called by the frame; public for tests that drive input without a world tick.
    void BeginFrame();

  private:
    World& world_;
    int hook_;
    std::vector<PointerEvent> queue_;
    bool down_ = false, held_ = false, up_ = false, pressed_ = false;
    Vec2 position_{};
    std::function<bool(Vec2)> overUi_;
    bool overUiKnown_ = false;
    bool pointerOverUi_ = false;
    Listeners<bool(Vec2)> interceptors_;  // ordered by layer, highest first
    bool Intercepted(Vec2 screen) const;
};

// Game-facing pointer queries on the current world, named as game code expects.
class Input {
  public:
    static bool GetMouseButtonDown(int button = 0);
    static bool GetMouseButton(int button = 0);
    static bool GetMouseButtonUp(int button = 0);
    static Vec3 mousePosition();
    static int touchCount();
    // True while the pointer is over a UI element that blocks pointers.
    static bool IsPointerOverUI();

    static InputSystem& System() { return World::Current().Service<InputSystem>(); }
};

}  // namespace engine
