#pragma once

#include <cstdint>

namespace engine {

class Component;

// Which of the per-frame and trigger hooks a component's type declares (a bit each): the world
// and the physics step skip a component whose type leaves a hook as Component has it.
using HookSet = uint8_t;
inline constexpr HookSet kUpdateHook = 1, kLateUpdateHook = 2, kFixedUpdateHook = 4,
                         kTriggerEnterHook = 8, kTriggerStayHook = 16, kTriggerExitHook = 32,
                         kEveryHook = 63;
template <typename... Args>
using ComponentHook = void (Component::*)(Args...);

}  // namespace engine
