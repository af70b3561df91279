#include "engine/input/input.h"

namespace engine {

InputSystem::InputSystem(World& world) : world_(world) {
    hook_ = world.AddHook(FramePhase::Input, [this] { BeginFrame(); });
}

InputSystem::~InputSystem() {
    world_.RemoveHook(hook_);
}

int InputSystem::AddPressInterceptor(int layer, PressInterceptor interceptor) {
    if (!interceptor) return 0;
    return interceptors_.Add(std::move(interceptor), layer);
}

void InputSystem::RemovePressInterceptor(int id) {
    interceptors_.Remove(id);
}

bool InputSystem::Intercepted(Vec2 screen) const {
    return interceptors_.RaiseUntilTrue(screen);
}

void InputSystem::BeginFrame() {
    // A press and release within one frame still shows as down and up in that frame, so a
    // quick tap is never lost. Held is the state at the end of the frame's events: false on
    // the frame the finger lifts, as game code expects when it reads up and held together.
    down_ = up_ = false;
    if (!queue_.empty() || pressed_) overUiKnown_ = false;
    for (const PointerEvent& e : queue_) {
        position_ = e.position;
        switch (e.type) {
            case PointerEventType::Press:
                if (!pressed_ && Intercepted(e.position)) break;
                if (!pressed_) down_ = true;
                pressed_ = true;
                break;
            case PointerEventType::Release:
                if (pressed_) up_ = true;
                pressed_ = false;
                break;
            case PointerEventType::Move:
                break;
        }
    }
    queue_.clear();
    held_ = pressed_;
}

bool InputSystem::PointerOverUi() {
    if (!overUiKnown_) {
        pointerOverUi_ = IsOverUi(position_);
        overUiKnown_ = true;
    }
    return pointerOverUi_;
}

bool Input::GetMouseButtonDown(int button) {
    return button == 0 && System().down();
}
bool Input::GetMouseButton(int button) {
    return button == 0 && System().held();
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && System().up();
}
Vec3 Input::mousePosition() {
    return Vec3(System().position(), 0);
}
int Input::touchCount() {
    return System().pressed() ? 1 : 0;
}
bool Input::IsPointerOverUI() {
    return System().PointerOverUi();
}

}  // namespace engine
