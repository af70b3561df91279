#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace listeners_detail {

// What a subscription needs of the list it came from, whatever the list's signature.
class Registry {
  public:
    virtual ~Registry() = default;
    virtual void Remove(int id) = 0;
};

// Ids are unique across every list of the run, so an id handed to the wrong list (or to a
// list that was cleared and refilled) removes nothing instead of removing a stranger.
inline int NextId() {
    static std::atomic<int> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace listeners_detail

// A subscription that ends when it is destroyed (or reset), so a member of the listening
// object unsubscribes it with its owner. It does nothing if the list went first. Move-only.
class Subscription {
  public:
    Subscription() = default;
    Subscription(std::weak_ptr<listeners_detail::Registry> list, int id)
        : list_(std::move(list)), id_(id) {}
    Subscription(Subscription&& other) noexcept
        : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            list_ = std::move(other.list_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (id_ == 0) return;
        if (auto list = list_.lock()) list->Remove(id_);
        list_.reset();
        id_ = 0;
    }
    // True until reset; the list itself may have gone.
    bool active() const { return id_ != 0; }
    int id() const { return id_; }

  private:
    std::weak_ptr<listeners_detail::Registry> list_;
    int id_ = 0;
};

template <typename Signature>
class Listeners;

// The one listener list of the engine and the game: every event, hook and observer list is
// one of these, so they all follow the same rule while they are raised.
//
// Listeners run in the order they were added (higher `order` first, for lists that rank
// theirs). A raise calls the listeners present when it began, each only if it is still
// present when its turn comes: one removed during the raise, by itself or another, is not
// called again; one added during the raise is first called by the next raise. A listener
// may destroy the list during a raise; the rest of that raise is then skipped. A raise
// allocates nothing.
//
// Not thread-safe: a list reached from several threads is guarded by its owner's lock.
template <typename R, typename... Args>
class Listeners<R(Args...)> {
  public:
    using Listener = std::function<R(Args...)>;

    constexpr Listeners() = default;
    ~Listeners() {
        if (state_) state_->Close();
    }
    // A copy holds the same listeners under the same ids; subscriptions stay with the
    // original.
    Listeners(const Listeners& other) {
        if (other.state_) state_ = other.state_->Copy();
    }
    Listeners& operator=(const Listeners& other) {
        if (this != &other) {
            if (state_) state_->Close();
            state_ = other.state_ ? other.state_->Copy() : nullptr;
        }
        return *this;
    }
    Listeners(Listeners&& other) noexcept = default;
    Listeners& operator=(Listeners&& other) noexcept {
        if (this != &other) {
            if (state_) state_->Close();
            state_ = std::move(other.state_);
        }
        return *this;
    }

    // Adds a listener; the id removes it again.
    int Add(Listener listener, int order = 0) { return State().Add(std::move(listener), order); }
    // Adds a listener for as long as the returned subscription lives.
    [[nodiscard]] Subscription Subscribe(Listener listener, int order = 0) {
        const int id = Add(std::move(listener), order);
        return Subscription(std::weak_ptr<listeners_detail::Registry>(state_), id);
    }
    // Does nothing for an id that is not (or no longer) in this list.
    void Remove(int id) {
        if (state_) state_->Remove(id);
    }
    void Clear() {
        if (state_) state_->Clear();
    }

    size_t size() const { return state_ ? state_->live : 0; }
    bool empty() const { return size() == 0; }

    // Calls every listener (see the rule above).
    void Raise(Args... args) const {
        Run([&](const Listener& fn) {
            fn(args...);
            return false;
        });
    }
    // Calls listeners until one answers true; true if one did.
    bool RaiseUntilTrue(Args... args) const requires std::is_same_v<R, bool> {
        return Run([&](const Listener& fn) { return fn(args...); });
    }

  private:
    struct Entry {
        int id;  // 0 once removed during a raise; dropped when the raise ends
        int order;
        Listener fn;
    };

    struct Shared final : listeners_detail::Registry {
        std::vector<Entry> entries;
        std::vector<Entry> added;  // during a raise; joined when the last raise ends
        size_t live = 0;
        int raising = 0;
        bool closed = false;

        int Add(Listener fn, int order) {
            const int id = listeners_detail::NextId();
            Entry entry{id, order, std::move(fn)};
            if (raising > 0)
                added.push_back(std::move(entry));
            else
                Insert(std::move(entry));
            ++live;
            return id;
        }

        void Insert(Entry entry) {
            auto at = std::find_if(entries.begin(), entries.end(),
                                   [&](const Entry& e) { return e.order < entry.order; });
            entries.insert(at, std::move(entry));
        }

        void Remove(int id) override {
            if (id == 0) return;
            auto same = [id](const Entry& e) { return e.id == id; };
            auto it = std::find_if(entries.begin(), entries.end(), same);
            if (it != entries.end()) {
                if (raising > 0)
                    it->id = 0;  // the raise may be running it: keep it alive until the end
                else
                    entries.erase(it);
                --live;
                return;
            }
            auto pending = std::find_if(added.begin(), added.end(), same);
            if (pending == added.end()) return;
            added.erase(pending);
            --live;
        }

        void Clear() {
            added.clear();
            if (raising > 0)
                for (Entry& e : entries) e.id = 0;
            else
                entries.clear();
            live = 0;
        }

        void Close() {
            closed = true;
            Clear();
        }

        // After the outermost raise: drop the removed, take in the added.
        void Settle() {
            std::erase_if(entries, [](const Entry& e) { return e.id == 0; });
            for (Entry& e : added) Insert(std::move(e));
            added.clear();
        }

        std::shared_ptr<Shared> Copy() const {
            auto copy = std::make_shared<Shared>();
            for (const Entry& e : entries)
                if (e.id != 0) copy->entries.push_back(e);
            for (const Entry& e : added) copy->Insert(e);
            copy->live = live;
            return copy;
        }
    };

    Shared& State() {
        if (!state_) state_ = std::make_shared<Shared>();
        return *state_;
    }

    template <typename Call>
    bool Run(Call&& call) const {
        if (!state_ || state_->entries.empty()) return false;
        // Held for the raise, so a listener that destroys the list leaves the storage whole.
        const std::shared_ptr<Shared> shared = state_;
        ++shared->raising;
        bool answered = false;
        // Entries are neither added nor erased while raising, so references stay valid.
        const size_t count = shared->entries.size();
        for (size_t i = 0; i < count && !shared->closed && !answered; ++i) {
            const Entry& entry = shared->entries[i];
            if (entry.id != 0) answered = call(entry.fn);
        }
        if (--shared->raising == 0) shared->Settle();
        return answered;
    }

    std::shared_ptr<Shared> state_;
};

}  // namespace engine
