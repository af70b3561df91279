#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/ease.h"
#include "engine/tween/inplace_function.h"
#include "engine/tween/tween_lanes.h"
#include "engine/tween/tween_types.h"

namespace engine {

class TweenManager;
struct TweenCore;

namespace tween_detail {

constexpr uint32_t kNone = UINT32_MAX;
constexpr size_t kScratchBytes = 24;
constexpr size_t kCallbackBytes = 64;
constexpr size_t kGetterBytes = 32;

using Callback = InplaceFunction<void(), kCallbackBytes>;
using Getter = InplaceFunction<void(float*), kGetterBytes>;

// Reads the animated property's current value (the start of the tween).
using ReadFn = void (*)(TweenManager& manager, uint32_t index, Object* target, float* out);
// Writes a value to the animated property: four floats, of which the plugin's `components`
// count. Runs every frame for every tween: keep it lean.
using WriteFn = void (*)(TweenCore& core, Object* target, const float* value);
// Fixes up the end value once the start is known (rotations pick their way round).
using AdjustFn = void (*)(TweenManager& manager, uint32_t index);

// What a kind of tween animates and how.
struct Plugin {
    int components = 0;
    ReadFn read = nullptr;
    WriteFn write = nullptr;
    AdjustFn adjust = nullptr;
    // For a one-value tween whose setter can be played from a lane (tween_lanes.h).
    const LaneWriter* lanes = nullptr;
};

enum class Life : uint8_t {
    Free,       // in the pool
    Active,     // playing or paused
    Finishing,  // reached its end, its last callbacks are running
    Dead,       // killed or finished; the slot goes back to the pool at the end of the update
};

// Flags kept next to the per-frame data.
enum CoreFlag : uint8_t {
    kUnscaled = 1 << 0,
    kStarted = 1 << 1,   // the start value was read (the delay is over, or From() ran)
    kBackward = 1 << 2,  // playing the back half of a Yoyo loop
    kPaused = 1 << 3,
    kNested = 1 << 4,  // driven by a sequence, not by the update
    kHasOnUpdate = 1 << 5,
    kSequence = 1 << 6,
    kSlowStep = 1 << 7,  // take the general step next frame (pending carried-over time)
};

// Flags used off the per-frame path.
enum ExtraFlag : uint8_t {
    kRelative = 1 << 0,
    kFromApplied = 1 << 1,
    kReached = 1 << 2,      // a sequence child the playhead has reached
    kLost = 1 << 3,         // a sequence child whose target was destroyed
    kBoundTarget = 1 << 4,  // the target is the animated object: SetTarget may not change it
    kCarryUnscaled = 1 << 5,
};

}  // namespace tween_detail

// The per-frame part of a tween: two cache lines, packed together in the pool so the update
// walks memory in order. The first line holds all that a running tween of one value through a
// small setter reads, its loop counts included, so playing it and going round a loop touch
// nothing else; values of more lanes, the rest of a larger setter and what is only written at
// a loop end sit in the second.
struct alignas(64) TweenCore {
    double local = 0;  // seconds into the current loop; negative while the delay runs
    float duration = 0;
    int32_t loops = 1;  // -1: forever
    ObjectId target;    // the animated object or the owner; the tween dies with it
    tween_detail::WriteFn write = nullptr;
    tween_detail::Life life = tween_detail::Life::Free;
    Ease ease = Ease::Linear;
    uint8_t flags = 0;
    uint8_t components = 0;
    LoopType loopType = LoopType::Restart;
    uint8_t callbacks = 0;  // CallbackKind bits of the callbacks that are set
    bool laneable = false;  // its plugin can play it from a lane
    int64_t loopIndex = 0;
    float firstLane[2]{};  // the first value's start and end
    // Storage owned by the kind of tween: the setter of a getter/setter tween, the start
    // rotation of an additive rotation. A setter capturing one pointer ends in the first line.
    alignas(8) unsigned char scratch[tween_detail::kScratchBytes];
    // Second line.
    int64_t completedLoops = 0;
    uint32_t generation = 1;
    uint32_t slot = 0;                    // this record's index in the pool
    float moreLanes[6]{};                 // start and end of values 1 to 3
    uint32_t lane = tween_detail::kNone;  // its position in the active list, kNone when off it

    // Start and end of value j (0..3).
    float& from(int j) { return j == 0 ? firstLane[0] : moreLanes[2 * j - 2]; }
    float& to(int j) { return j == 0 ? firstLane[1] : moreLanes[2 * j - 1]; }
    float from(int j) const { return j == 0 ? firstLane[0] : moreLanes[2 * j - 2]; }
    float to(int j) const { return j == 0 ? firstLane[1] : moreLanes[2 * j - 1]; }
};
static_assert(sizeof(TweenCore) == 128, "a tween's per-frame part is two cache lines");
static_assert(offsetof(TweenCore, scratch) + 8 == 64,
              "a one-pointer setter ends in the first line, with the loop counts");

// The rest of a tween: options, callbacks, sequence contents. The callables themselves are
// only touched when they are there to call.
struct alignas(64) TweenExtra {
    // The first line: what its sequence reads to drive it.
    float delay = 0;
    uint8_t flags = 0;
    uint8_t running = 0;  // CallbackKind bits of the callbacks running right now
    uint32_t parent = tween_detail::kNone;
    double lastTotal = 0;  // as a sequence child: the time it was last moved to
    double itemStart = 0;  // as a sequence child: where it starts on the parent's timeline
    double itemSpan = 0;   // its delay plus every loop
    // A sequence's items are its children in a list through their slots, sorted by start
    // time, so filling a sequence never allocates.
    uint32_t nextSibling = tween_detail::kNone;
    uint32_t prevSibling = tween_detail::kNone;
    uint32_t firstChild = tween_detail::kNone;
    uint32_t lastChild = tween_detail::kNone;
    // As a sequence: the first child not yet played to its end in this loop. The ones before
    // it need no visit until the sequence goes round or back.
    uint32_t resume = tween_detail::kNone;
    uint32_t serial = 0;  // changes when the tween is killed or completed from outside
    double carry = 0;     // time handed over from the tween whose callback made this one
    double playhead = 0;  // as a sequence: where its children were last driven to
    double cursor = 0;    // as a sequence: where the last item went in, for Join
    TweenId id;
    const tween_detail::Plugin* plugin = nullptr;
    void (*destroyScratch)(void*) = nullptr;
    float baseFrom[4]{};
    float baseTo[4]{};
    tween_detail::Callback onComplete;
    tween_detail::Callback onStepComplete;
    tween_detail::Callback onUpdate;
    tween_detail::Getter getter;
};

// Runs every tween of one world, after the frame's routines. Tweens live in a pool of stable
// slots addressed by index and generation, so handles and callbacks never dangle and a
// warmed-up pool makes and plays tweens without touching the heap.
class TweenManager final : public WorldService {
  public:
    explicit TweenManager(World& world);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager of a world, made on first use. Tweens are made in bursts in one world, so
    // the last answer is kept: the world's service table is a hash lookup by type.
    static TweenManager& Of(World& world);
    static TweenManager* FindIn(World& world);

    // The manager behind a handle's serial, or null once it is gone with its world.
    static TweenManager* FromSerial(uint32_t serial);

    // The ease of tweens that name none, one setting for every world. Unset restores OutQuad.
    static void SetDefaultEase(Ease ease);
    static Ease DefaultEase();
    uint32_t serial() const { return serial_; }
    World& world() const { return world_; }

    // Making tweens. `end` holds plugin.components floats. Returns the slot index.
    uint32_t CreateValue(ObjectId target, bool boundTarget, const tween_detail::Plugin& plugin,
                         const float* end, float duration, Ease ease);
    uint32_t CreateDelayedCall(ObjectId owner, float seconds, bool unscaled);
    uint32_t CreateSequence(ObjectId owner);

    TweenCore& Core(uint32_t index) {
        return chunks_[index >> kChunkShift]->core[index & kChunkMask];
    }
    TweenExtra& Extra(uint32_t index) {
        return chunks_[index >> kChunkShift]->extra[index & kChunkMask];
    }
    bool IsAlive(uint32_t index, uint32_t generation) const;
    bool IsPlaying(uint32_t index) const;

    // Options; each is ignored with a log line when it can no longer take effect.
    void SetEase(uint32_t index, Ease ease);
    void SetLoops(uint32_t index, int loops, LoopType type);
    void SetDelay(uint32_t index, float seconds);
    void SetRelative(uint32_t index, bool relative);
    void SetUnscaled(uint32_t index, bool unscaled);
    void SetTarget(uint32_t index, ObjectId target);
    // Sets (or, with an empty callable, clears) a callback. A callback cannot replace itself
    // while it runs (that would destroy the code being run): that is refused with a log line.
    enum class CallbackKind : uint8_t { Complete = 1, StepComplete = 2, Update = 4 };
    template <typename F>
    void SetCallback(uint32_t index, CallbackKind kind, F&& callback) {
        Settle(index);
        TweenExtra& x = Extra(index);
        const auto bit = static_cast<uint8_t>(kind);
        if (x.running & bit) {
            RefuseRunningCallback();
            return;
        }
        tween_detail::Callback& slot = CallbackOf(x, kind);
        slot.Assign(std::forward<F>(callback));
        TweenCore& c = Core(index);
        c.callbacks = static_cast<uint8_t>(slot ? c.callbacks | bit : c.callbacks & ~bit);
        if (kind == CallbackKind::Update) {
            c.flags = static_cast<uint8_t>(slot ? c.flags | tween_detail::kHasOnUpdate
                                                : c.flags & ~tween_detail::kHasOnUpdate);
        }
    }
    // Starts at `end` and goes back to the current value; the start is shown at once.
    void From(uint32_t index, bool relative);

    // Control. Kill with complete jumps to the end first, firing the end callbacks once.
    void Kill(uint32_t index, bool complete);
    void Complete(uint32_t index);
    void SetPaused(uint32_t index, bool paused);

    // Sequence contents. The child must be a fresh top-level tween of this manager (kNone
    // stands for a tween of another world, refused with a log line).
    enum class Placement { Append, Join, Insert };
    bool AddToSequence(uint32_t sequence, uint32_t child, Placement placement, double at);
    void AppendInterval(uint32_t sequence, float seconds);
    // A callback item: returns the slot whose onComplete is the callback.
    uint32_t AddCallback(uint32_t sequence, Placement placement, double at);

    int KillTarget(ObjectId target, bool complete);
    int KillId(TweenId id, bool complete);
    int KillAll(bool complete);
    int CountTarget(ObjectId target) const;
    // Top-level tweens and sequences that are alive (paused ones included).
    int ActiveCount() const;

    // Seconds played, delay included, and the whole length (-1 when looping forever).
    double Elapsed(uint32_t index);
    double FullDuration(uint32_t index);
    int64_t CompletedLoops(uint32_t index);

    // Puts the state of a tween playing from its lane back in its record, which it reads from
    // then on until the update finds it playing plainly again. Everything that reads or changes
    // a tween's time, loops, options or callbacks calls this first.
    void Settle(uint32_t index);

    // One tween step: called by the world after routines; public for benchmarks.
    void Update(double scaledDelta, double unscaledDelta);

  private:
    static constexpr uint32_t kChunkShift = 10;
    static constexpr uint32_t kChunkSize = 1u << kChunkShift;
    static constexpr uint32_t kChunkMask = kChunkSize - 1;
    struct Chunk {
        TweenCore core[kChunkSize];
        TweenExtra extra[kChunkSize];
    };
    // Play fires callbacks on the way; Complete too, but skips the loops between here and the
    // last one, so OnStepComplete fires once; Scrub and Rewind only move values.
    enum class SeekMode { Play, Complete, Scrub, Rewind };

    const TweenCore& Core(uint32_t index) const {
        return chunks_[index >> kChunkShift]->core[index & kChunkMask];
    }
    const TweenExtra& Extra(uint32_t index) const {
        return chunks_[index >> kChunkShift]->extra[index & kChunkMask];
    }

    uint32_t Allocate();
    void Release(uint32_t index);
    void Retire(uint32_t index);
    void MarkDead(uint32_t index);
    void InsertChild(uint32_t sequence, uint32_t child, double start);
    void StopCallbacks(uint32_t index);
    void Sweep();
    bool IsTopLevelAlive(uint32_t index) const;
    bool NotStartedYet(uint32_t index);

    // What tweens of one setter, one ease and one clock have in common on their lanes.
    struct LaneKind {
        const tween_detail::LaneWriter* writer;
        tween_detail::LaneCompute compute;
        Ease ease;
        bool unscaled;
    };
    void PlayEntry(size_t k, double scaledDelta, double unscaledDelta);
    size_t PlayRun(size_t begin, size_t count, double scaledDelta, double unscaledDelta);
    void Enlist(size_t k);
    uint8_t KindFor(const tween_detail::LaneWriter* writer, Ease ease, bool unscaled);
    void UpdateOther(uint32_t index, double scaledDelta, double unscaledDelta);
    bool WrapLoop(uint32_t index, double local, Object* target);
    void Step(uint32_t index, double delta, Object* target);
    void Seek(uint32_t index, double total, SeekMode mode, Object* target);
    void SeekValue(uint32_t index, double total, SeekMode mode, Object* target);
    void SeekSequence(uint32_t index, double total, SeekMode mode);
    bool DriveChildren(uint32_t sequence, double playhead, bool fire);
    void Rewind(uint32_t sequence);
    void Rearm(uint32_t index);
    double MapSequenceTime(uint32_t sequence, int64_t loop, double local);
    double TotalOf(uint32_t index);
    double SpanOf(uint32_t index);
    void SetLoop(uint32_t index, int64_t loop);
    void Capture(uint32_t index, Object* target);
    bool Invoke(uint32_t index, CallbackKind kind, double carry);
    static tween_detail::Callback& CallbackOf(TweenExtra& x, CallbackKind kind) {
        return kind == CallbackKind::Complete       ? x.onComplete
               : kind == CallbackKind::StepComplete ? x.onStepComplete
                                                    : x.onUpdate;
    }
    static void RefuseRunningCallback();
    Object* ResolveTarget(uint32_t index);

    World& world_;
    uint32_t serial_;
    int hookId_ = 0;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<uint32_t> free_;
    // Top-level tweens in creation order, by the address of their record (which knows its
    // slot), so the update reaches them without going through the chunk table.
    std::vector<TweenCore*> active_;
    tween_detail::TweenLanes lanes_;   // one per entry of active_
    std::vector<LaneKind> laneKinds_;  // by kind; kind 0 is no lane
    uint8_t lastKind_ = 0;
    tween_detail::LaneRun run_;
    bool sweepNeeded_ = false;
    // Time handed to tweens made inside a callback of the update: how far past its moment the
    // callback came, so a chain of tweens keeps exact time whatever the frame length.
    bool inUpdate_ = false;
    double carry_ = 0;
    bool carryUnscaled_ = false;
};

}  // namespace engine
