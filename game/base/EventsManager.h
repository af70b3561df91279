#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/listeners.h"

// One subscriber of an event: a method of an object, or a plain function. Two handlers are
// equal when they call the same method of the same object, so a component can unsubscribe
// with a handler made exactly like the one it subscribed with:
//
//     EventsManager::saveScroll.Subscribe(EventHandler::Method(*this,
//     &CleanListHandler::SaveScrollPosition));
//     EventsManager::saveScroll.Unsubscribe(EventHandler::Method(*this,
//     &CleanListHandler::SaveScrollPosition));
class EventHandler {
  public:
    template <typename Target, typename Class>
    requires(std::derived_from<Target, Class> && !std::is_const_v<Target>) static EventHandler
        Method(Target& target, void (Class::*method)()) {
        return EventHandler(std::addressof(target), method,
                            [&target, method] { (target.*method)(); });
    }

    template <typename Target, typename Class>
    requires std::derived_from<Target, Class>
    static EventHandler Method(const Target& target, void (Class::*method)() const) {
        return EventHandler(std::addressof(target), method,
                            [&target, method] { (target.*method)(); });
    }

    static EventHandler Function(void (*function)()) {
        return EventHandler(nullptr, function, function);
    }

    void operator()() const { call_(); }

    friend bool operator==(const EventHandler& a, const EventHandler& b) {
        return a.target_ == b.target_ && a.methodType_ == b.methodType_ &&
               a.sameMethod_(a.method_, b.method_);
    }

  private:
    // Room for any pointer to member function (two words on the usual ABIs).
    using MethodBytes = std::array<unsigned char, 4 * sizeof(void*)>;
    using SameMethod = bool (*)(const MethodBytes&, const MethodBytes&);

    template <typename Pointer>
    EventHandler(const void* target, Pointer method, std::function<void()> call)
        : target_(target),
          methodType_(typeid(Pointer)),
          sameMethod_(&Same<Pointer>),
          call_(std::move(call)) {
        static_assert(sizeof(Pointer) <= sizeof(MethodBytes));
        std::memcpy(method_.data(), &method, sizeof(Pointer));
    }

    // Method pointers cannot be ordered or hashed, only compared as their own type.
    template <typename Pointer>
    static bool Same(const MethodBytes& a, const MethodBytes& b) {
        Pointer first;
        Pointer second;
        std::memcpy(&first, a.data(), sizeof(Pointer));
        std::memcpy(&second, b.data(), sizeof(Pointer));
        return first == second;
    }

    const void* target_;
    std::type_index methodType_;
    MethodBytes method_{};
    SameMethod sameMethod_;
    std::function<void()> call_;
};

// The game's global broadcast events, for components that hold no reference to each other:
// the settings panel asks every audio source to re-read the sound setting, a clean-list entry
// asks the clean-list panel to save its scroll position, the HUD tells the end-of-level task
// that the last popup was closed. Components subscribe when they become active and
// unsubscribe when they become inactive. Main thread only.
class EventsManager {
  public:
    EventsManager() = delete;

    // A list of handlers, called in the order they subscribed.
    class Event {
      public:
        constexpr Event() = default;

        // The same handler may subscribe more than once; it then runs once per subscription.
        void Subscribe(EventHandler handler);
        // Removes the most recent subscription equal to `handler`; does nothing if none is.
        void Unsubscribe(const EventHandler& handler);
        // Calls the handlers, with engine::Listeners' rule for changes during the raise: one
        // unsubscribed during the raise is not called, one subscribed first runs next time.
        void Raise() const { handlers_.Raise(); }

        std::size_t SubscriberCount() const { return handlers_.size(); }
        void Clear() {
            handlers_.Clear();
            subscribed_.clear();
        }

      private:
        engine::Listeners<void()> handlers_;
        // Which handler each subscription holds, oldest first, for Unsubscribe.
        std::vector<std::pair<int, EventHandler>> subscribed_;
    };

    static Event saveScroll;
    static Event handleAudios;
    static Event levelComplete;

    static void onSaveScroll();
    static void onHandleAudios();
    static void onLevelComplete();

    // Drops every subscription, so one test's leftovers cannot reach the next test.
    static void RemoveAllForTests();
};
