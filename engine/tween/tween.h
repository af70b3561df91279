#pragma once

#include <utility>

#include "engine/tween/tween_manager.h"

namespace engine {

class Tween;
class Sequence;

// A handle to one tween. Copies refer to the same tween. Once the tween has finished or been
// killed (or its world is gone) every call does nothing and IsActive() is false, so a handle
// may be kept and used without checks. Options return the handle for chaining:
//
//     Tweens::LocalMove(t, {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).OnComplete([this] { Next(); });
//
// Callbacks run on the main thread during the tween update. A callback may make, kill or
// complete any tween, its own included; tweens it makes start on the next frame with the time
// they are owed, so chained moves keep exact time. A callback cannot replace itself while it
// runs (that is refused with a log line). Callables with up to 64 bytes of captures are kept
// in the tween without a heap allocation.
template <typename Self>
class TweenHandle {
  public:
    bool IsActive() const { return Live() != nullptr; }
    bool IsPlaying() const {
        TweenManager* m = Live();
        return m && m->IsPlaying(index_);
    }
    explicit operator bool() const { return IsActive(); }

    // Eases, loops and callbacks may be set at any time; delay, relative and From only before
    // the tween starts (on the frame it is made). Ease::Unset stands for the default ease.
    Self& SetEase(Ease ease) {
        if (TweenManager* m = Live()) m->SetEase(index_, ease);
        return self();
    }
    // Loops: a count, or -1 to loop until killed. Yoyo counts each way as one loop.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        if (TweenManager* m = Live()) m->SetLoops(index_, loops, type);
        return self();
    }
    Self& SetDelay(float seconds) {
        if (TweenManager* m = Live()) m->SetDelay(index_, seconds);
        return self();
    }
    // The end value counts from the start value: a move by, not a move to.
    Self& SetRelative(bool relative = true) {
        if (TweenManager* m = Live()) m->SetRelative(index_, relative);
        return self();
    }
    // Plays from the given value to the current one; the given value is shown at once.
    Self& From(bool relative = false) {
        if (TweenManager* m = Live()) m->From(index_, relative);
        return self();
    }
    // Real time instead of game time: runs on while the time scale is 0.
    Self& SetUnscaled(bool unscaled = true) {
        if (TweenManager* m = Live()) m->SetUnscaled(index_, unscaled);
        return self();
    }
    Self& SetId(TweenId id) {
        if (TweenManager* m = Live()) m->Extra(index_).id = id;
        return self();
    }
    // The object the tween belongs to, for tweens made without one (getter/setter tweens,
    // delayed calls, sequences): the tween dies silently with it and KillTarget finds it.
    Self& SetTarget(const Object* target) {
        if (TweenManager* m = Live()) m->SetTarget(index_, target ? target->Id() : ObjectId{});
        return self();
    }

    template <typename F>
    Self& OnComplete(F&& callback) {
        if (TweenManager* m = Live())
            m->SetCallback(index_, TweenManager::CallbackKind::Complete, std::forward<F>(callback));
        return self();
    }
    // After each loop, the last included.
    template <typename F>
    Self& OnStepComplete(F&& callback) {
        if (TweenManager* m = Live())
            m->SetCallback(index_, TweenManager::CallbackKind::StepComplete,
                           std::forward<F>(callback));
        return self();
    }
    // After every step that moved the tween.
    template <typename F>
    Self& OnUpdate(F&& callback) {
        if (TweenManager* m = Live())
            m->SetCallback(index_, TweenManager::CallbackKind::Update, std::forward<F>(callback));
        return self();
    }

    // Stops the tween. With complete, it first jumps to its end and fires its end callbacks.
    void Kill(bool complete = false) const {
        if (TweenManager* m = Live()) m->Kill(index_, complete);
    }
    // Jumps to the end and fires OnStepComplete and OnComplete once. A tween looping forever
    // ends at the end of its current loop; the loops in between are skipped. A sequence plays
    // the rest of its last loop at once, its callbacks included.
    void Complete() const {
        if (TweenManager* m = Live()) m->Complete(index_);
    }
    void Pause() const {
        if (TweenManager* m = Live()) m->SetPaused(index_, true);
    }
    void Play() const {
        if (TweenManager* m = Live()) m->SetPaused(index_, false);
    }

    // Seconds played, delay included; 0 once the tween is gone.
    double Elapsed() const {
        TweenManager* m = Live();
        return m ? m->Elapsed(index_) : 0.0;
    }
    // Delay plus every loop; -1 when looping forever; 0 once the tween is gone.
    double Duration() const {
        TweenManager* m = Live();
        return m ? m->FullDuration(index_) : 0.0;
    }
    int CompletedLoops() const {
        TweenManager* m = Live();
        return m ? static_cast<int>(m->CompletedLoops(index_)) : 0;
    }

    bool operator==(const TweenHandle& o) const {
        return manager_ == o.manager_ && index_ == o.index_ && generation_ == o.generation_;
    }

  protected:
    TweenHandle() = default;
    TweenHandle(uint32_t manager, uint32_t index, uint32_t generation)
        : manager_(manager), index_(index), generation_(generation) {}

    TweenManager* Live() const {
        if (!manager_) return nullptr;
        TweenManager* m = TweenManager::FromSerial(manager_);
        return m && m->IsAlive(index_, generation_) ? m : nullptr;
    }
    Self& self() { return static_cast<Self&>(*this); }

    uint32_t manager_ = 0;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;

    friend class Tween;
    friend class Sequence;
};

class Tween : public TweenHandle<Tween> {
  public:
    Tween() = default;
    Tween(const Sequence& sequence);  // a sequence is a tween, e.g. to nest it

    // For engine code that makes tweens from a manager slot (shortcut files).
    static Tween FromSlot(TweenManager& manager, uint32_t index) {
        Tween t;
        t.manager_ = manager.serial();
        t.index_ = index;
        t.generation_ = manager.Core(index).generation;
        return t;
    }
};

// A timeline of tweens, intervals and callbacks played as one tween. Fill it on the frame it
// is made; tweens put in it are then played by it (their own handles may still be read, but
// kill, complete and pause apply to the whole sequence). A sequence made without an owner
// belongs to the object of the first tween put in it and dies with it; a step whose own object
// is destroyed just drops out. Restart loops start every step over; Yoyo loops play the
// timeline backwards on every other loop, and callbacks fire only going forwards.
class Sequence : public TweenHandle<Sequence> {
  public:
    Sequence() = default;

    // At the end of the timeline.
    Sequence& Append(const Tween& tween) { return Add(tween, TweenManager::Placement::Append, 0); }
    // Together with the item added last.
    Sequence& Join(const Tween& tween) { return Add(tween, TweenManager::Placement::Join, 0); }
    // At `at` seconds from the start; the timeline grows to hold it.
    Sequence& Insert(float at, const Tween& tween) {
        return Add(tween, TweenManager::Placement::Insert, at);
    }
    Sequence& AppendInterval(float seconds) {
        if (TweenManager* m = Live()) m->AppendInterval(index_, seconds);
        return *this;
    }
    template <typename F>
    Sequence& AppendCallback(F&& callback) {
        return AddCallback(TweenManager::Placement::Append, 0, std::forward<F>(callback));
    }
    template <typename F>
    Sequence& InsertCallback(float at, F&& callback) {
        return AddCallback(TweenManager::Placement::Insert, at, std::forward<F>(callback));
    }

    static Sequence FromSlot(TweenManager& manager, uint32_t index) {
        Sequence s;
        s.manager_ = manager.serial();
        s.index_ = index;
        s.generation_ = manager.Core(index).generation;
        return s;
    }

  private:
    Sequence& Add(const Tween& tween, TweenManager::Placement placement, double at) {
        TweenManager* m = Live();
        if (m)
            m->AddToSequence(index_, tween.Live() == m ? tween.index_ : tween_detail::kNone,
                             placement, at);
        return *this;
    }
    template <typename F>
    Sequence& AddCallback(TweenManager::Placement placement, double at, F&& callback) {
        if (TweenManager* m = Live()) {
            const uint32_t child = m->AddCallback(index_, placement, at);
            if (child != tween_detail::kNone)
                m->SetCallback(child, TweenManager::CallbackKind::Complete,
                               std::forward<F>(callback));
        }
        return *this;
    }
};

inline Tween::Tween(const Sequence& sequence) {
    manager_ = sequence.manager_;
    index_ = sequence.index_;
    generation_ = sequence.generation_;
}

}  // namespace engine
