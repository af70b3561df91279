#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <typename Signature, size_t Capacity>
class InplaceFunction;

// A callable kept inside the object that owns it, like std::function but without a heap
// allocation for anything up to Capacity bytes (a lambda capturing `this`, a few handles and a
// std::function fits the tween callbacks' 64). Bigger callables still work, on the heap.
// It never moves: it lives in pooled tween storage whose addresses are stable, and it is
// assigned in place.
template <typename R, typename... Args, size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
  public:
    InplaceFunction() = default;
    ~InplaceFunction() { Reset(); }
    InplaceFunction(const InplaceFunction&) = delete;
    InplaceFunction& operator=(const InplaceFunction&) = delete;

    template <typename F>
    static constexpr bool kFitsInline = sizeof(std::decay_t<F>) <= Capacity &&
                                        alignof(std::decay_t<F>) <= alignof(std::max_align_t);

    template <typename F>
    void Assign(F&& f) {
        using D = std::decay_t<F>;
        Reset();
        if constexpr (std::is_same_v<D, std::nullptr_t>) {
            return;
        } else {
            // An empty std::function or a null function pointer means "no callback".
            if constexpr (std::is_constructible_v<bool, const D&>)
                if (!static_cast<bool>(f)) return;
            if constexpr (kFitsInline<F>) {
                ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
                invoke_ = [](void* p, Args... args) -> R {
                    return (*static_cast<D*>(p))(std::forward<Args>(args)...);
                };
                destroy_ = [](void* p) { static_cast<D*>(p)->~D(); };
            } else {
                D* heap = new D(std::forward<F>(f));
                ::new (static_cast<void*>(storage_)) D*(heap);
                invoke_ = [](void* p, Args... args) -> R {
                    return (**static_cast<D**>(p))(std::forward<Args>(args)...);
                };
                destroy_ = [](void* p) { delete *static_cast<D**>(p); };
            }
        }
    }

    void Reset() {
        if (destroy_) destroy_(storage_);
        invoke_ = nullptr;
        destroy_ = nullptr;
    }

    explicit operator bool() const { return invoke_ != nullptr; }

    R operator()(Args... args) const {
        return invoke_(const_cast<unsigned char*>(storage_), std::forward<Args>(args)...);
    }

  private:
    alignas(std::max_align_t) unsigned char storage_[Capacity];
    R (*invoke_)(void*, Args...) = nullptr;
    void (*destroy_)(void*) = nullptr;
};

}  // namespace engine
