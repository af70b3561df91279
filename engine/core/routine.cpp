/*
 * Runs coroutines a slice at a time, frame by frame. An awaitable's await_suspend writes what it
 * waits for into the promise of the routine that suspends; Step checks that through Ready and
 * resumes the innermost routine of an entry whose wait is over. Nested routines hang in a chain
 * from the entry's root through promise().child, and the entry owns the whole chain. Stopping sets
 * a flag first and frees the frames later, since a coroutine must not be destroyed while it is
 * running.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <exception>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // A failing routine ends; the game goes on.
    try {
        // Rethrown just to learn its type. Once it is caught here, the coroutine goes on to its
        // final suspend and counts as done.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine stopped by an error: ") + e.what());
    } catch (...) {
        Log::Error("Routine stopped by an unknown error");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::await_suspend(Handle parent) {
    parent.promise().wait = {RoutineWait::Kind::Child, 0, 0, {}};
    // The parent's promise owns the nested frame from here on, so the awaited Routine no longer
    // frees it. Resume finds the child and starts it in the same frame.
    parent.promise().child = Release();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    // The current frame goes in as afterFrame, so even a wait of 0 seconds resumes no earlier than
    // the next frame.
    h.promise().wait = {
        RoutineWait::Kind::GameSeconds, Time::timeAsDouble() + seconds, Time::frameCount(), {}};
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    h.promise().wait = {RoutineWait::Kind::RealSeconds,
                        Time::unscaledTimeAsDouble() + seconds,
                        Time::frameCount(),
                        {}};
}

void NextFrame::await_suspend(Routine::Handle h) const {
    h.promise().wait = {RoutineWait::Kind::NextFrame, 0, Time::frameCount(), {}};
}

void WaitUntil::await_suspend(Routine::Handle h) {
    h.promise().wait = {RoutineWait::Kind::Condition, 0, Time::frameCount(), std::move(condition)};
}

void WaitWhile::await_suspend(Routine::Handle h) {
    auto negated = [c = std::move(condition)] { return !c(); };
    h.promise().wait = {RoutineWait::Kind::Condition, 0, Time::frameCount(), std::move(negated)};
}

RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

Routine::Handle RoutineScheduler::Innermost(Routine::Handle root) {
    Routine::Handle h = root;
    while (h.promise().child) h = h.promise().child;
    return h;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->owner = &owner;
    entry->root = routine.Release();
    // Entries live on the heap, so this reference stays good when the routine starts others and
    // entries_ grows.
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    // Like a plain call, the routine runs at once up to its first wait.
    if (Resume(e)) {
        // Frees the frames but leaves the empty entry for a later Compact: this call may come from
        // inside Step, which is walking entries_ by index.
        Destroy(e);
        return {};
    }
    return {e.id};
}

bool RoutineScheduler::Resume(Entry& entry) {
    entry.running = true;
    for (;;) {
        Routine::Handle h = Innermost(entry.root);
        h.resume();
        // The routine's own code may have asked for the stop; it has suspended by now, so the
        // caller can free it.
        if (entry.stopRequested) break;
        if (!h.done()) {
            if (h.promise().child) continue;  // it awaited a nested routine: start that now
            break;
        }
        if (h == entry.root) {
            entry.done = true;
            break;
        }
        // A nested routine ended: free it and let its parent go on in the same frame.
        Routine::Handle parent = entry.root;
        while (parent.promise().child != h) parent = parent.promise().child;
        h.destroy();
        // With A awaiting B and B awaiting C, the end of C makes B the innermost again, and the
        // next pass resumes it.
        parent.promise().child = {};
    }
    entry.running = false;
    return entry.done || entry.stopRequested;
}

bool RoutineScheduler::Ready(const Entry& entry, double gameTime, double realTime,
                             int64_t frame) const {
    const RoutineWait& w = Innermost(entry.root).promise().wait;
    if (frame <= w.afterFrame) return false;
    switch (w.kind) {
        case RoutineWait::Kind::NextFrame:
            return true;
        case RoutineWait::Kind::GameSeconds:
            // The tolerance absorbs rounding in the summed clock: ten frames of 0.1 s add up to
            // slightly less than 1.0, and a one-second wait should not cost an eleventh.
            return gameTime + 1e-9 >= w.until;
        case RoutineWait::Kind::RealSeconds:
            return realTime + 1e-9 >= w.until;
        case RoutineWait::Kind::Condition:
            return !w.condition || w.condition();
        case RoutineWait::Kind::Child:
            return true;
    }
    return true;
}

void RoutineScheduler::Step(double gameTime, double realTime, int64_t frame) {
    // While this is set, Stop flags its entry and leaves the erasing to the Compact below, so it
    // does not shift the loop's indexes.
    stepping_ = true;
    // Routines started during this step wait for the next frame: run over a snapshot.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (e.done || e.stopRequested) continue;
        Component* owner = e.owner.Get();
        // An inactive owner ends the routine for good; it does not pause it. Nothing clears the
        // flag when the object becomes active again.
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            e.stopRequested = true;
            continue;
        }
        if (!Ready(e, gameTime, realTime, frame)) continue;
        Resume(e);
    }
    stepping_ = false;
    Compact();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& e : entries_)
        if (e->id == handle.id && !e->done) {
            e->stopRequested = true;
            if (!e->running && !stepping_) Compact();
            return;
        }
}

// Ids start at 1 and count up, so an empty handle or one whose entry has been erased matches
// nothing and reads as not running.
bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (const auto& e : entries_)
        if (e->id == handle.id) return !e->done && !e->stopRequested;
    return false;
}

void RoutineScheduler::Destroy(Entry& entry) {
    // Free the chain of nested routines innermost first, then the root.
    std::vector<Routine::Handle> chain;
    for (Routine::Handle h = entry.root; h; h = h.promise().child) chain.push_back(h);
    // A nested routine may hold references to locals of the one awaiting it, so the awaiting frame
    // has to outlive it.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) it->destroy();
    entry.root = {};
    entry.done = true;
}

void RoutineScheduler::Compact() {
    // Frames of a routine that is on the call stack cannot be freed yet.
    for (auto& e : entries_)
        if ((e->done || e->stopRequested) && !e->running && e->root) Destroy(*e);
    // This also drops the empty entries that Start left behind.
    std::erase_if(entries_, [](const auto& e) { return !e->root && !e->running; });
}

size_t RoutineScheduler::Count() const {
    size_t n = 0;
    for (const auto& e : entries_)
        if (!e->done && !e->stopRequested) ++n;
    return n;
}

void RoutineScheduler::StopAll() {
    for (auto& e : entries_) e->stopRequested = true;
    Compact();
}

}  // namespace engine
