#pragma once

#include <cstdint>
#include <typeinfo>

#include "engine/core/component.h"

namespace engine {

namespace detail {
// Whether components of one dynamic type are Ts, remembered per thread in a small table
// indexed by the address of the type's type_info; a clash only replaces the older answer.
template <typename T>
struct CastAnswers {
    struct Answer {
        const std::type_info* type = nullptr;
        bool is = false;
    };
    static constexpr uintptr_t kSlots = 64;
    static inline thread_local Answer answers[kSlots];

    static Answer& For(const std::type_info* type) {
        return answers[(reinterpret_cast<uintptr_t>(type) >> 4) % kSlots];
    }
};
}  // namespace detail

// dynamic_cast<T*> of a component, for the lookups that run over every component of many
// objects a frame (GetComponent, the UI walks). A failing dynamic_cast walks the object's
// type's bases comparing type names; this asks once per dynamic type and T, then reads the
// answer back (a successful cast to a Component type is then a static_cast).
template <typename T>
T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    const std::type_info* type = &typeid(*c);
    auto& answer = detail::CastAnswers<T>::For(type);
    if (answer.type != type) {
        answer.is = dynamic_cast<T*>(c) != nullptr;
        answer.type = type;
    }
    if (!answer.is) return nullptr;
    if constexpr (requires(Component * p) { static_cast<T*>(p); })
        return static_cast<T*>(c);
    else
        return dynamic_cast<T*>(c);
}

template <typename T>
const T* ComponentCast(const Component* c) {
    return ComponentCast<T>(const_cast<Component*>(c));
}

}  // namespace engine
