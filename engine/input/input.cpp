#include "engine/input/input.h"

namespace engine {

InputSystem::InputSystem(World& world) : world_(world) {
    hook_ = world.AddHook(FramePhase::Input, [this] { BeginFrame(); });
}

InputSystem::~InputSystem() {
    world_.RemoveHook(hook_);
}

int InputSystem::AddPressInterceptor(int layer, PressInterceptor interceptor) {
    const int id = nextInterceptorId_++;
    auto at = interceptors_.begin();
    while (at != interceptors_.end() && at->layer >= layer) ++at;
    interceptors_.insert(at, Interceptor{id, layer, std::move(interceptor)});
    return id;
}

void InputSystem::RemovePressInterceptor(int id) {
    std::erase_if(interceptors_, [id](const Interceptor& i) { return i.id == id; });
}

bool InputSystem::Intercepted(Vec2 screen) const {
    // A copy: an interceptor may close its overlay, and with it remove itself.
    const std::vector<Interceptor> asked = interceptors_;
    for (const Interceptor& i : asked)
        if (i.intercept && i.intercept(screen)) return true;
    return false;
}

void InputSystem::BeginFrame() {
    // A press and release within one frame still shows as down and up in that frame, so a
    // quick tap is never lost. Held is the state at the end of the frame's events: false on
    // the frame the finger lifts, as game code expects when it reads up and held together.
    down_ = up_ = false;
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
    return System().IsOverUi(System().position());
}

}  // namespace engine
