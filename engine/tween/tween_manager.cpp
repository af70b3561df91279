#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/log.h"
#include "engine/tween/ease_curves.h"

// A multiply and an add are never fused into one rounding, here as on the lanes' path
// (tween_lanes.cpp): processors with fused multiply-add (ARM, or x86 with AVX-512) would
// otherwise give a tween on its lane and on its record different values.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace engine {

using namespace tween_detail;

namespace {

// A tiny loop on a long frame could pass thousands of loop ends at once; that many step
// callbacks in one frame would help nobody.
constexpr int64_t kMaxLoopsPerStep = 1000;
// How far down the active list the update asks for records ahead of use.
constexpr size_t kPrefetchAhead = 8;
// Flags that take a tween off the update's quick path; of them a quick tween has kStarted.
constexpr uint8_t kHotMask = kStarted | kSequence | kSlowStep | kPaused | kNested;

void WriteNothing(TweenCore&, Object*, const float*) {}
const Plugin kNoValue{0, nullptr, &WriteNothing, nullptr};

// Where the run of lanes of the kind at `begin` ends, at `limit` at the latest. Eight kinds at
// a time: runs are long, and this is read for every lane of every frame.
size_t RunEnd(const uint8_t* kinds, size_t begin, size_t limit) {
    const uint64_t same = 0x0101010101010101ull * kinds[begin];
    size_t end = begin + 1;
    for (; end + 8 <= limit; end += 8) {
        uint64_t word;
        std::memcpy(&word, kinds + end, sizeof word);
        if (word != same) break;
    }
    while (end < limit && kinds[end] == kinds[begin]) ++end;
    return end;
}

std::vector<TweenManager*>& Registry() {
    static std::vector<TweenManager*> managers;
    return managers;
}
uint32_t g_nextSerial = 1;
TweenManager* g_lastUsed = nullptr;  // cleared when that manager goes
Ease g_defaultEase = Ease::OutQuad;

// The eased value between from and to, written to the property. Without branches on the
// direction: tweens of different phases sit side by side in the pool, and a mispredicted branch
// costs more than the arithmetic.
[[gnu::always_inline]] inline float EasedProgress(const TweenCore& c, float progress) {
    const float back = static_cast<float>((c.flags & kBackward) != 0);
    return ease_detail::EaseCurve(c.ease, progress + back * (1.0f - 2.0f * progress));
}

// Inside a loop: a plain blend. The first value is in the record's first line; the others are
// read only by tweens that have them.
[[gnu::always_inline]] inline void ApplyBetween(TweenCore& c, Object* target, float progress) {
    const float e = EasedProgress(c, progress);
    float v[4];
    v[0] = c.firstLane[0] + (c.firstLane[1] - c.firstLane[0]) * e;
    if (c.components > 1)
        for (int j = 1; j < 4; ++j) v[j] = c.from(j) + (c.to(j) - c.from(j)) * e;
    c.write(c, target, v);
}

// Anywhere, the ends included: a tween that reaches its end leaves the property at the very
// value it was given.
void Apply(TweenCore& c, Object* target, float progress) {
    if (c.components == 0) return;
    const float e = EasedProgress(c, progress);
    float v[4];
    for (int j = 0; j < 4; ++j) v[j] = e == 1.0f ? c.to(j) : c.from(j) + (c.to(j) - c.from(j)) * e;
    c.write(c, target, v);
}

// Where time t (past the delay) falls among a tween's loops: how many loops are complete,
// whether the tween is over, the loop it is in and how far into that loop.
struct LoopPosition {
    int64_t completed;
    bool finished;
    int64_t loop;
    double local;
};

LoopPosition PositionInLoops(double t, double duration, int32_t loops) {
    if (duration <= 0) {
        const int64_t completed = loops < 0 ? 1 : loops;
        return {completed, true, completed - 1, duration};
    }
    int64_t completed = static_cast<int64_t>(std::floor((t + kTimeEpsilon) / duration));
    const bool finished = loops >= 0 && completed >= loops;
    if (finished) completed = loops;
    const double local =
        finished ? duration : std::max(0.0, t - static_cast<double>(completed) * duration);
    return {completed, finished, finished ? completed - 1 : completed, local};
}

}  // namespace

TweenManager::TweenManager(World& world) : world_(world), serial_(g_nextSerial++) {
    Registry().push_back(this);
    // Kinds are numbered in a byte; reserved at once so a new kind never allocates mid-game.
    laneKinds_.reserve(UINT8_MAX + 1);
    laneKinds_.push_back({});
    hookId_ = world_.AddHook(FramePhase::Tweens, [this] {
        Update(world_.clock().deltaTime, world_.clock().unscaledDeltaTime);
    });
}

TweenManager::~TweenManager() {
    world_.RemoveHook(hookId_);
    std::erase(Registry(), this);
    if (g_lastUsed == this) g_lastUsed = nullptr;
    for (size_t chunk = 0; chunk < chunks_.size(); ++chunk)
        for (uint32_t k = 0; k < kChunkSize; ++k) {
            TweenExtra& x = chunks_[chunk]->extra[k];
            if (x.destroyScratch) x.destroyScratch(chunks_[chunk]->core[k].scratch);
            x.destroyScratch = nullptr;
        }
}

TweenManager& TweenManager::Of(World& world) {
    if (g_lastUsed && &g_lastUsed->world_ == &world) return *g_lastUsed;
    g_lastUsed = &world.Service<TweenManager>();
    return *g_lastUsed;
}

TweenManager* TweenManager::FindIn(World& world) {
    if (g_lastUsed && &g_lastUsed->world_ == &world) return g_lastUsed;
    return world.FindService<TweenManager>();
}

TweenManager* TweenManager::FromSerial(uint32_t serial) {
    for (TweenManager* m : Registry())
        if (m->serial_ == serial) return m;
    return nullptr;
}

void TweenManager::SetDefaultEase(Ease ease) {
    g_defaultEase = ease == Ease::Unset ? Ease::OutQuad : ease;
}

Ease TweenManager::DefaultEase() {
    return g_defaultEase;
}

// ---- Pool ----

uint32_t TweenManager::Allocate() {
    if (free_.empty()) {
        chunks_.push_back(std::make_unique<Chunk>());
        const uint32_t base = static_cast<uint32_t>(chunks_.size() - 1) << kChunkShift;
        free_.reserve(chunks_.size() * kChunkSize);
        for (uint32_t k = kChunkSize; k-- > 0;) free_.push_back(base + k);
    }
    const uint32_t index = free_.back();
    free_.pop_back();
    return index;
}

void TweenManager::Release(uint32_t index) {
    TweenCore& c = Core(index);
    TweenExtra& x = Extra(index);
    for (uint32_t child = x.firstChild; child != kNone;) {
        const uint32_t next = Extra(child).nextSibling;
        Release(child);
        child = next;
    }
    x.firstChild = x.lastChild = x.nextSibling = x.prevSibling = kNone;
    if (x.destroyScratch) x.destroyScratch(c.scratch);
    x.destroyScratch = nullptr;
    x.onComplete.Reset();
    x.onStepComplete.Reset();
    x.onUpdate.Reset();
    c.callbacks = 0;
    x.running = 0;
    x.getter.Reset();
    c.life = Life::Free;
    c.target = {};
    c.flags = 0;
    c.lane = kNone;
    if (++c.generation == 0) c.generation = 1;
    free_.push_back(index);
}

void TweenManager::Retire(uint32_t index) {
    MarkDead(index);
    StopCallbacks(index);
    sweepNeeded_ = true;
}

void TweenManager::MarkDead(uint32_t index) {
    // The children of a sequence die with it, so their handles read as gone at once; their
    // slots go back to the pool with the sequence's.
    Core(index).life = Life::Dead;
    for (uint32_t child = Extra(index).firstChild; child != kNone; child = Extra(child).nextSibling)
        MarkDead(child);
}

void TweenManager::StopCallbacks(uint32_t index) {
    // Children stop too, even in the middle of their own callbacks.
    TweenExtra& x = Extra(index);
    ++x.serial;
    for (uint32_t child = x.firstChild; child != kNone; child = Extra(child).nextSibling)
        StopCallbacks(child);
}

void TweenManager::Sweep() {
    sweepNeeded_ = false;
    size_t kept = 0;
    for (size_t r = 0; r < active_.size(); ++r) {
        TweenCore* const entry = active_[r];
        const uint32_t index = entry->slot;
        TweenCore& c = Core(index);
        // A tween that joined a sequence is played, and freed, by its sequence; one already
        // freed with its sequence earlier in this pass reads as Free.
        if (c.life == Life::Free || (c.flags & kNested)) {
            c.lane = kNone;
            continue;
        }
        if (c.life == Life::Dead) {
            Release(index);
            continue;
        }
        lanes_.Move(r, kept);
        c.lane = static_cast<uint32_t>(kept);
        active_[kept++] = entry;
    }
    active_.resize(kept);
    lanes_.Shrink(kept);
}

bool TweenManager::IsAlive(uint32_t index, uint32_t generation) const {
    if (index >= chunks_.size() * kChunkSize) return false;
    const TweenCore& c = Core(index);
    return c.generation == generation && (c.life == Life::Active || c.life == Life::Finishing);
}

bool TweenManager::IsPlaying(uint32_t index) const {
    const TweenCore& c = Core(index);
    return (c.life == Life::Active || c.life == Life::Finishing) && !(c.flags & kPaused);
}

bool TweenManager::IsTopLevelAlive(uint32_t index) const {
    const TweenCore& c = Core(index);
    return (c.life == Life::Active || c.life == Life::Finishing) && !(c.flags & kNested);
}

bool TweenManager::NotStartedYet(uint32_t index) {
    const TweenCore& c = Core(index);
    const bool captured = (c.flags & kStarted) && !(Extra(index).flags & kFromApplied);
    return !captured && TotalOf(index) <= 0;
}

// ---- Making tweens ----

uint32_t TweenManager::CreateValue(ObjectId target, bool boundTarget, const Plugin& plugin,
                                   const float* end, float duration, Ease ease) {
    const uint32_t index = Allocate();
    TweenCore& c = Core(index);
    TweenExtra& x = Extra(index);
    c.life = Life::Active;
    c.local = 0;
    c.duration = std::max(0.0f, duration);
    c.target = target;
    c.write = plugin.write;
    c.ease = ease;
    c.flags = 0;
    c.components = static_cast<uint8_t>(plugin.components);
    for (int j = 0; j < 4; ++j) {
        c.from(j) = 0;
        c.to(j) = j < plugin.components ? end[j] : 0;
    }
    x.delay = 0;
    c.loops = 1;
    c.loopIndex = 0;
    c.completedLoops = 0;
    c.loopType = LoopType::Restart;
    x.flags = boundTarget ? kBoundTarget : 0;
    x.parent = kNone;
    x.carry = 0;
    x.lastTotal = 0;
    x.playhead = 0;
    x.cursor = 0;
    x.id = {};
    x.plugin = &plugin;
    x.destroyScratch = nullptr;
    x.firstChild = x.lastChild = x.nextSibling = x.prevSibling = x.resume = kNone;
    x.itemStart = x.itemSpan = 0;
    if (inUpdate_ && carry_ > 0) {
        x.carry = carry_;
        if (carryUnscaled_) x.flags |= kCarryUnscaled;
        c.flags |= kSlowStep;
    }
    c.laneable = plugin.lanes != nullptr && plugin.components == 1;
    c.slot = index;
    c.lane = static_cast<uint32_t>(active_.size());
    active_.push_back(&c);
    lanes_.Append();
    return index;
}

uint32_t TweenManager::CreateDelayedCall(ObjectId owner, float seconds, bool unscaled) {
    const uint32_t index = CreateValue(owner, false, kNoValue, nullptr, seconds, Ease::Linear);
    if (unscaled) Core(index).flags |= kUnscaled;
    return index;
}

uint32_t TweenManager::CreateSequence(ObjectId owner) {
    const uint32_t index = CreateValue(owner, false, kNoValue, nullptr, 0, Ease::Linear);
    Core(index).flags |= kSequence;
    return index;
}

// ---- Options ----

void TweenManager::SetEase(uint32_t index, Ease ease) {
    Settle(index);
    Core(index).ease = ease == Ease::Unset ? g_defaultEase : ease;
}

void TweenManager::SetLoops(uint32_t index, int loops, LoopType type) {
    Settle(index);
    TweenCore& c = Core(index);
    if (c.flags & kNested) {
        Log::Warning("Tween: loops of a tween inside a sequence are set before it is added");
        return;
    }
    c.loops = loops == 0 ? 1 : std::max(loops, -1);
    c.loopType = type;
    if (type == LoopType::Yoyo && (c.loopIndex & 1))
        c.flags |= kBackward;
    else
        c.flags &= ~kBackward;
}

void TweenManager::SetDelay(uint32_t index, float seconds) {
    Settle(index);
    TweenCore& c = Core(index);
    TweenExtra& x = Extra(index);
    if ((c.flags & kNested) || !NotStartedYet(index)) {
        Log::Warning("Tween: a delay is set before the tween starts or joins a sequence");
        return;
    }
    const double elapsed = TotalOf(index);
    x.delay = std::max(0.0f, seconds);
    c.local = elapsed - x.delay;
}

void TweenManager::SetRelative(uint32_t index, bool relative) {
    TweenExtra& x = Extra(index);
    if (Core(index).flags & kStarted) {
        Log::Warning("Tween: SetRelative is set before the tween starts");
        return;
    }
    if (relative)
        x.flags |= kRelative;
    else
        x.flags &= ~kRelative;
}

void TweenManager::SetUnscaled(uint32_t index, bool unscaled) {
    Settle(index);
    TweenCore& c = Core(index);
    if (unscaled)
        c.flags |= kUnscaled;
    else
        c.flags &= ~kUnscaled;
}

void TweenManager::SetTarget(uint32_t index, ObjectId target) {
    Settle(index);
    if (Extra(index).flags & kBoundTarget) {
        Log::Warning("Tween: the target of a tween that animates an object cannot be changed");
        return;
    }
    Core(index).target = target;
}

void TweenManager::From(uint32_t index, bool relative) {
    Settle(index);
    TweenCore& c = Core(index);
    TweenExtra& x = Extra(index);
    if ((c.flags & (kStarted | kSequence | kNested)) || !x.plugin || !x.plugin->read) {
        Log::Warning("Tween: From applies to a value tween that has not started");
        return;
    }
    Object* target = ResolveTarget(index);
    if (c.target && !target) {
        Retire(index);
        return;
    }
    float current[4]{};
    x.plugin->read(*this, index, target, current);
    for (int j = 0; j < c.components; ++j) {
        const float given = c.to(j);
        c.from(j) = relative ? current[j] + given : given;
        c.to(j) = current[j];
    }
    x.flags = static_cast<uint8_t>((x.flags & ~kRelative) | kFromApplied);
    c.flags |= kStarted;
    if (x.plugin->adjust) x.plugin->adjust(*this, index);
    for (int j = 0; j < 4; ++j) {
        x.baseFrom[j] = c.from(j);
        x.baseTo[j] = c.to(j);
    }
    Apply(c, target, 0);
}

// ---- Control ----

void TweenManager::Kill(uint32_t index, bool complete) {
    Settle(index);
    TweenCore& c = Core(index);
    if (c.life != Life::Active && c.life != Life::Finishing) return;
    if (c.flags & kNested) {
        Log::Warning("Tween: a tween inside a sequence is killed with its sequence");
        return;
    }
    if (complete) {
        if (c.life == Life::Finishing) return;  // its end callbacks are already running
        Complete(index);
    }
    if (c.life == Life::Active || c.life == Life::Finishing) Retire(index);
}

void TweenManager::Complete(uint32_t index) {
    Settle(index);
    TweenCore& c = Core(index);
    TweenExtra& x = Extra(index);
    if (c.life != Life::Active) return;
    if (c.flags & kNested) {
        Log::Warning("Tween: a tween inside a sequence completes with its sequence");
        return;
    }
    Object* target = ResolveTarget(index);
    if (c.target && !target) {
        Retire(index);
        return;
    }
    // A tween looping forever ends at the end of the loop it is in.
    if (c.loops < 0)
        c.loops = static_cast<int32_t>(
            std::min<int64_t>(c.loopIndex + 1, std::numeric_limits<int32_t>::max()));
    ++x.serial;  // callbacks of a step in progress stop short
    const double end = x.delay + static_cast<double>(c.loops) * c.duration;
    Seek(index, std::max(end, TotalOf(index)), SeekMode::Complete, target);
    if (c.life == Life::Active || c.life == Life::Finishing) Retire(index);
}

void TweenManager::SetPaused(uint32_t index, bool paused) {
    Settle(index);
    TweenCore& c = Core(index);
    if (c.flags & kNested) {
        Log::Warning("Tween: a tween inside a sequence plays and pauses with its sequence");
        return;
    }
    if (paused)
        c.flags |= kPaused;
    else
        c.flags &= ~kPaused;
}

int TweenManager::KillTarget(ObjectId target, bool complete) {
    int killed = 0;
    const size_t count = active_.size();
    for (size_t k = 0; k < count; ++k) {
        const uint32_t index = active_[k]->slot;
        if (!IsTopLevelAlive(index) || Core(index).target != target) continue;
        Kill(index, complete);
        ++killed;
    }
    return killed;
}

int TweenManager::KillId(TweenId id, bool complete) {
    if (!id) return 0;
    int killed = 0;
    const size_t count = active_.size();
    for (size_t k = 0; k < count; ++k) {
        const uint32_t index = active_[k]->slot;
        if (!IsTopLevelAlive(index) || !(Extra(index).id == id)) continue;
        Kill(index, complete);
        ++killed;
    }
    return killed;
}

int TweenManager::KillAll(bool complete) {
    int killed = 0;
    const size_t count = active_.size();
    for (size_t k = 0; k < count; ++k) {
        const uint32_t index = active_[k]->slot;
        if (!IsTopLevelAlive(index)) continue;
        Kill(index, complete);
        ++killed;
    }
    return killed;
}

int TweenManager::CountTarget(ObjectId target) const {
    int n = 0;
    for (const TweenCore* entry : active_)
        if (IsTopLevelAlive(entry->slot) && entry->target == target) ++n;
    return n;
}

int TweenManager::ActiveCount() const {
    int n = 0;
    for (const TweenCore* entry : active_)
        if (IsTopLevelAlive(entry->slot)) ++n;
    return n;
}

double TweenManager::Elapsed(uint32_t index) {
    Settle(index);
    return TotalOf(index);
}

int64_t TweenManager::CompletedLoops(uint32_t index) {
    Settle(index);
    return Core(index).completedLoops;
}

double TweenManager::FullDuration(uint32_t index) {
    return Core(index).loops < 0 ? -1.0 : SpanOf(index);
}

// ---- Sequences ----

bool TweenManager::AddToSequence(uint32_t sequence, uint32_t child, Placement placement,
                                 double at) {
    if (child == kNone) {
        Log::Warning("Tween: only a live tween of the same world can join a sequence");
        return false;
    }
    TweenCore& sc = Core(sequence);
    TweenExtra& sx = Extra(sequence);
    TweenCore& cc = Core(child);
    TweenExtra& cx = Extra(child);
    if (!(sc.flags & kSequence) || sc.life != Life::Active || (sc.flags & kNested) ||
        !NotStartedYet(sequence)) {
        Log::Warning("Tween: a sequence is filled before it starts and before it is nested");
        return false;
    }
    if (cc.life != Life::Active || (cc.flags & kNested) || !NotStartedYet(child)) {
        Log::Warning("Tween: only a new tween that is in no sequence can join a sequence");
        return false;
    }
    if (child == sequence) {
        Log::Warning("Tween: a sequence cannot contain itself");
        return false;
    }
    if (cc.loops < 0) {
        Log::Warning("Tween: a tween looping forever plays once inside a sequence");
        cc.loops = 1;
    }
    double start = at;
    if (placement == Placement::Append) start = sc.duration;
    if (placement == Placement::Join) start = sx.cursor;
    start = std::max(0.0, start);
    const double span = SpanOf(child);
    sx.cursor = start;
    sc.duration = static_cast<float>(std::max<double>(sc.duration, start + span));
    cx.itemSpan = span;
    InsertChild(sequence, child, start);

    cc.flags = static_cast<uint8_t>((cc.flags | kNested) & ~(kSlowStep | kPaused));
    cx.parent = sequence;
    cx.carry = 0;
    cx.flags &= ~kReached;
    if (!sc.target && cc.target) sc.target = cc.target;  // the sequence dies with what it moves
    sweepNeeded_ = true;
    return true;
}

void TweenManager::InsertChild(uint32_t sequence, uint32_t child, double start) {
    // After every item that starts no later, so items at one time keep the order they came in.
    TweenExtra& sx = Extra(sequence);
    TweenExtra& cx = Extra(child);
    cx.itemStart = start;
    uint32_t before = sx.lastChild;
    while (before != kNone && Extra(before).itemStart > start) before = Extra(before).prevSibling;
    cx.prevSibling = before;
    cx.nextSibling = before == kNone ? sx.firstChild : Extra(before).nextSibling;
    if (before == kNone)
        sx.firstChild = child;
    else
        Extra(before).nextSibling = child;
    if (cx.nextSibling == kNone)
        sx.lastChild = child;
    else
        Extra(cx.nextSibling).prevSibling = child;
    sx.resume = sx.firstChild;
}

void TweenManager::AppendInterval(uint32_t sequence, float seconds) {
    TweenCore& sc = Core(sequence);
    if (!(sc.flags & kSequence) || (sc.flags & kNested) || !NotStartedYet(sequence)) {
        Log::Warning("Tween: a sequence is filled before it starts and before it is nested");
        return;
    }
    Extra(sequence).cursor = sc.duration;
    sc.duration += std::max(0.0f, seconds);
}

uint32_t TweenManager::AddCallback(uint32_t sequence, Placement placement, double at) {
    const uint32_t child = CreateDelayedCall({}, 0, false);
    if (!AddToSequence(sequence, child, placement, at)) {
        Retire(child);
        return kNone;
    }
    return child;
}

// ---- Playing ----

Object* TweenManager::ResolveTarget(uint32_t index) {
    const ObjectId target = Core(index).target;
    return target ? Object::Find(target) : nullptr;
}

double TweenManager::TotalOf(uint32_t index) {
    const TweenCore& c = Core(index);
    const TweenExtra& x = Extra(index);
    return x.delay + static_cast<double>(c.loopIndex) * c.duration + c.local;
}

double TweenManager::SpanOf(uint32_t index) {
    const TweenCore& c = Core(index);
    return Extra(index).delay + static_cast<double>(std::max(c.loops, 1)) * c.duration;
}

void TweenManager::SetLoop(uint32_t index, int64_t loop) {
    TweenCore& c = Core(index);
    TweenExtra& x = Extra(index);
    if (c.loopType == LoopType::Incremental && loop != c.loopIndex) {
        const float k = static_cast<float>(loop);
        for (int j = 0; j < c.components; ++j) {
            const float delta = x.baseTo[j] - x.baseFrom[j];
            c.from(j) = x.baseFrom[j] + delta * k;
            c.to(j) = x.baseTo[j] + delta * k;
        }
    }
    if (c.loopType == LoopType::Yoyo && (loop & 1))
        c.flags |= kBackward;
    else
        c.flags &= ~kBackward;
    c.loopIndex = loop;
}

void TweenManager::Capture(uint32_t index, Object* target) {
    TweenCore& c = Core(index);
    TweenExtra& x = Extra(index);
    c.flags |= kStarted;
    if (x.flags & kFromApplied) return;
    if (x.plugin && x.plugin->read) {
        float current[4]{};
        x.plugin->read(*this, index, target, current);
        for (int j = 0; j < c.components; ++j) {
            if (x.flags & kRelative) c.to(j) += current[j];
            c.from(j) = current[j];
        }
        if (x.plugin->adjust) x.plugin->adjust(*this, index);
    }
    for (int j = 0; j < 4; ++j) {
        x.baseFrom[j] = c.from(j);
        x.baseTo[j] = c.to(j);
    }
}

bool TweenManager::Invoke(uint32_t index, CallbackKind kind, double carry) {
    TweenExtra& x = Extra(index);
    const uint32_t serial = x.serial;
    // The clock of the top-level tween decides what a handed-over carry means.
    uint32_t root = index;
    while (Extra(root).parent != kNone) root = Extra(root).parent;
    const double savedCarry = carry_;
    const bool savedUnscaled = carryUnscaled_;
    carry_ = std::max(0.0, carry);
    carryUnscaled_ = (Core(root).flags & kUnscaled) != 0;
    // A callback may run inside itself (a step callback that completes its own tween), so the
    // running mark is put back as it was, not cleared.
    const auto bit = static_cast<uint8_t>(kind);
    const uint8_t wasRunning = x.running & bit;
    x.running |= bit;
    CallbackOf(x, kind)();
    x.running = static_cast<uint8_t>((x.running & ~bit) | wasRunning);
    carry_ = savedCarry;
    carryUnscaled_ = savedUnscaled;
    return x.serial == serial && Core(index).life != Life::Dead;
}

void TweenManager::RefuseRunningCallback() {
    Log::Warning("Tween: a callback cannot replace itself while it runs");
}

void TweenManager::Update(double scaledDelta, double unscaledDelta) {
    inUpdate_ = true;
    // Tweens made by callbacks during this pass start next frame, with the time they are owed.
    const size_t count = active_.size();
    for (size_t k = 0; k < count;) {
        if (lanes_.kind[k]) {
            k = PlayRun(k, count, scaledDelta, unscaledDelta);
            continue;
        }
        // Records are visited through the active list, which the hardware does not follow far
        // enough ahead: ask for the first line of a record some way down the list.
        if (k + kPrefetchAhead < count) __builtin_prefetch(active_[k + kPrefetchAhead]);
        PlayEntry(k, scaledDelta, unscaledDelta);
        ++k;
    }
    inUpdate_ = false;
    carry_ = 0;
    if (sweepNeeded_) Sweep();
}

void TweenManager::PlayEntry(size_t k, double scaledDelta, double unscaledDelta) {
    TweenCore& c = *active_[k];
    // The common case, tested at once: a started, playing, top-level value tween.
    if (c.life != Life::Active || (c.flags & kHotMask) != kStarted) {
        UpdateOther(c.slot, scaledDelta, unscaledDelta);
        Enlist(k);
        return;
    }
    Object* target = nullptr;
    if (c.target) {
        target = Object::Find(c.target);
        if (!target) {
            Retire(c.slot);  // its object is gone: no value, no callback
            return;
        }
    }
    const double dt = (c.flags & kUnscaled) ? unscaledDelta : scaledDelta;
    const double local = c.local + dt;
    if (local < static_cast<double>(c.duration) - kTimeEpsilon) {
        // In the middle of a loop.
        c.local = local;
        if (c.components) ApplyBetween(c, target, static_cast<float>(local) / c.duration);
        if (c.flags & kHasOnUpdate) Invoke(c.slot, CallbackKind::Update, 0);
    } else if (!WrapLoop(c.slot, local, target)) {
        Step(c.slot, dt, target);
    }
    Enlist(k);
}

void TweenManager::Enlist(size_t k) {
    // A tween goes on its lane when all a frame asks of it is a value: started and playing at
    // the top level, no per-frame or loop-end listener, no object to outlive, inside a loop.
    TweenCore& c = *active_[k];
    if (!c.laneable || c.life != Life::Active ||
        (c.flags & (kHotMask | kHasOnUpdate)) != kStarted || c.target ||
        (c.callbacks & static_cast<uint8_t>(CallbackKind::StepComplete)) || !(c.duration > 0) ||
        c.completedLoops != c.loopIndex || !(c.local >= 0) ||
        !(c.local < static_cast<double>(c.duration) - kTimeEpsilon) || c.loopIndex < 0 ||
        c.loopIndex >= kLaneMaxIndex)
        return;
    const uint8_t kind = KindFor(Extra(c.slot).plugin->lanes, c.ease, (c.flags & kUnscaled) != 0);
    if (!kind) return;
    lanes_.local[k] = c.local;
    lanes_.duration[k] = c.duration;
    lanes_.from[k] = c.firstLane[0];
    lanes_.to[k] = c.firstLane[1];
    const bool counted = c.loops >= 0 || c.loopType == LoopType::Incremental;
    lanes_.loop[k] = static_cast<uint32_t>(c.loopIndex << kLaneIndexShift) |
                     ((c.flags & kBackward) ? kLaneBack : 0) |
                     (c.loopType == LoopType::Yoyo ? kLaneYoyo : 0) | (counted ? kLaneCounted : 0);
    lanes_.handBack[k] = c.loopType == LoopType::Incremental ? 0 : c.loops;
    static_assert(kScratchBytes >= kSetterLaneBytes);
    std::memcpy(&lanes_.setterLow[k], c.scratch, sizeof(uint64_t));
    std::memcpy(&lanes_.setterHigh[k], c.scratch + sizeof(uint64_t), sizeof(uint64_t));
    lanes_.SetKind(k, kind);
}

void TweenManager::Settle(uint32_t index) {
    TweenCore& c = Core(index);
    const uint32_t k = c.lane;
    if (k == kNone || !lanes_.kind[k]) return;
    // A lane of the run being played whose setter has not run yet: as before this frame.
    if (k >= lanes_.unplayed && k < lanes_.runEnd) lanes_.local[k] = run_.before[k - run_.begin];
    c.local = lanes_.local[k];
    c.loopIndex = lanes_.loop[k] >> kLaneIndexShift;
    c.completedLoops = c.loopIndex;
    if (lanes_.loop[k] & kLaneBack)
        c.flags |= kBackward;
    else
        c.flags &= ~kBackward;
    lanes_.SetKind(k, 0);
}

uint8_t TweenManager::KindFor(const LaneWriter* writer, Ease ease, bool unscaled) {
    const auto same = [&](const LaneKind& k) {
        return k.writer == writer && k.ease == ease && k.unscaled == unscaled;
    };
    if (lastKind_ && same(laneKinds_[lastKind_])) return lastKind_;
    for (size_t k = 1; k < laneKinds_.size(); ++k)
        if (same(laneKinds_[k])) return lastKind_ = static_cast<uint8_t>(k);
    if (laneKinds_.size() > UINT8_MAX) return 0;  // more kinds than a byte: the record's path
    laneKinds_.push_back({writer, LaneComputeFor(ease), ease, unscaled});
    return lastKind_ = static_cast<uint8_t>(laneKinds_.size() - 1);
}

size_t TweenManager::PlayRun(size_t begin, size_t count, double scaledDelta, double unscaledDelta) {
    // Consecutive lanes of one kind: all their values are worked out first, then their setters
    // run in list order, so the order of writes is the list's as for tweens on their records.
    const uint8_t kind = lanes_.kind[begin];
    const LaneKind lk = laneKinds_[kind];
    const size_t end = RunEnd(lanes_.kind.data(), begin, std::min(count, begin + kRunLength));
    run_.begin = begin;
    lanes_.unplayed = begin;
    lanes_.runEnd = end;
    lk.compute(lanes_, end - begin, lk.unscaled ? unscaledDelta : scaledDelta, run_);
    for (size_t k = begin; k < end;) {
        k = lk.writer->writeRun(lanes_, k, end, run_);
        if (k == end) break;
        // A setter changed the lanes (this one may still be on its run), or the record's path
        // is to play this one: it was taken off its run, or it is at a loop end the lane does
        // not go round.
        if (lanes_.kind[k] == kind) {
            if (!run_.HandsOff(lanes_, k)) continue;
            Settle(active_[k]->slot);
        }
        lanes_.unplayed = k + 1;
        PlayEntry(k, scaledDelta, unscaledDelta);
        ++k;
    }
    lanes_.unplayed = lanes_.runEnd = 0;
    return end;
}

bool TweenManager::WrapLoop(uint32_t index, double local, Object* target) {
    // A breathing button passes a loop end every half second. When nothing listens for it and
    // only one end is passed that is not the last, going round is just this; anything more
    // takes the general step. It reads only the tween's first line.
    TweenCore& c = Core(index);
    const double duration = c.duration;
    const double next = local - duration;
    // OnComplete is not due at a loop end that is not the last.
    const auto listening = static_cast<uint8_t>(c.callbacks & ~uint8_t(CallbackKind::Complete));
    if (listening || (c.flags & kHasOnUpdate) || duration <= 0 || next >= duration - kTimeEpsilon ||
        (c.loops >= 0 && c.loopIndex + 1 >= c.loops))
        return false;
    SetLoop(index, c.loopIndex + 1);
    c.completedLoops = c.loopIndex;
    c.local = std::max(0.0, next);
    if (c.components) ApplyBetween(c, target, static_cast<float>(c.local) / c.duration);
    return true;
}

void TweenManager::UpdateOther(uint32_t index, double scaledDelta, double unscaledDelta) {
    TweenCore& c = Core(index);
    if (c.life != Life::Active || (c.flags & kNested)) return;
    Object* target = nullptr;
    if (c.target) {
        target = Object::Find(c.target);
        if (!target) {
            Retire(index);
            return;
        }
    }
    if (c.flags & kPaused) return;
    Step(index, (c.flags & kUnscaled) ? unscaledDelta : scaledDelta, target);
}

void TweenManager::Step(uint32_t index, double delta, Object* target) {
    TweenCore& c = Core(index);
    TweenExtra& x = Extra(index);
    if (c.flags & kSlowStep) {
        c.flags &= ~kSlowStep;
        if (((x.flags & kCarryUnscaled) != 0) == ((c.flags & kUnscaled) != 0)) delta += x.carry;
        x.carry = 0;
    }
    Seek(index, TotalOf(index) + delta, SeekMode::Play, target);
}

void TweenManager::Seek(uint32_t index, double total, SeekMode mode, Object* target) {
    if (Core(index).flags & kSequence)
        SeekSequence(index, total, mode);
    else
        SeekValue(index, total, mode, target);
}

void TweenManager::SeekValue(uint32_t index, double total, SeekMode mode, Object* target) {
    TweenCore& c = Core(index);
    TweenExtra& x = Extra(index);
    const double previous = TotalOf(index);
    const bool forward = mode != SeekMode::Rewind && total >= previous;
    const double t = total - x.delay;
    if (x.parent != kNone) x.lastTotal = total;

    if (t < 0 || (!forward && t <= 0)) {
        // Before the first loop: waiting out the delay, or a sequence child sent back to its start.
        if ((c.flags & kStarted) && !forward) {
            SetLoop(index, 0);
            Apply(c, target, 0);
        }
        c.local = std::min(t, 0.0);
        c.completedLoops = 0;
        return;
    }
    if (!(c.flags & kStarted)) {
        const uint32_t serial = x.serial;
        Capture(index, target);  // a getter is game code: it may kill the tween
        if (x.serial != serial || c.life == Life::Dead) return;
    }

    const double duration = c.duration;
    const auto [completed, finished, loop, local] = PositionInLoops(t, duration, c.loops);
    const int64_t previousCompleted = c.completedLoops;
    SetLoop(index, loop);
    c.local = local;
    c.completedLoops = completed;
    Apply(c, target, duration > 0 ? static_cast<float>(local / duration) : 1.0f);
    if (c.life == Life::Dead) return;  // a setter is game code too: it may have killed the tween

    if ((mode != SeekMode::Play && mode != SeekMode::Complete) || !forward) return;
    const bool topLevel = !(c.flags & kNested);
    if (finished && topLevel) c.life = Life::Finishing;
    if ((c.flags & kHasOnUpdate) && !Invoke(index, CallbackKind::Update, 0)) return;
    if (c.callbacks & static_cast<uint8_t>(CallbackKind::StepComplete)) {
        // Completing from outside reports the last loop only, not every loop it skipped.
        const int64_t first = mode == SeekMode::Complete
                                  ? std::max(previousCompleted + 1, completed)
                                  : previousCompleted + 1;
        const int64_t last = std::min(completed, first + kMaxLoopsPerStep - 1);
        for (int64_t k = first; k <= last; ++k)
            if (!Invoke(index, CallbackKind::StepComplete, t - static_cast<double>(k) * duration))
                return;
    }
    if (finished && previousCompleted < completed &&
        (c.callbacks & static_cast<uint8_t>(CallbackKind::Complete)) &&
        !Invoke(index, CallbackKind::Complete, t - static_cast<double>(completed) * duration))
        return;
    if (finished && topLevel) Retire(index);
}

double TweenManager::MapSequenceTime(uint32_t sequence, int64_t loop, double local) {
    const TweenCore& c = Core(sequence);
    const double duration = c.duration;
    if (duration <= 0) return 0;
    double p = std::clamp(local / duration, 0.0, 1.0);
    if (c.loopType == LoopType::Yoyo && (loop & 1)) p = 1 - p;
    if (c.ease != Ease::Linear) p = EvaluateEase(c.ease, static_cast<float>(p));
    return p * duration;
}

void TweenManager::SeekSequence(uint32_t index, double total, SeekMode mode) {
    TweenCore& c = Core(index);
    TweenExtra& x = Extra(index);
    const double previous = TotalOf(index);
    const bool forward = mode != SeekMode::Rewind && total >= previous;
    const bool fire = (mode == SeekMode::Play || mode == SeekMode::Complete) && forward;
    // Completing from outside plays the last loop with its callbacks and skips the ones before.
    const bool fireBetween = fire && mode != SeekMode::Complete;
    const double t = total - x.delay;
    if (x.parent != kNone) x.lastTotal = total;

    if (t < 0 || (!forward && t <= 0)) {
        if ((c.flags & kStarted) && !forward) {
            DriveChildren(index, 0, false);
            c.loopIndex = 0;
        }
        c.local = std::min(t, 0.0);
        c.completedLoops = 0;
        return;
    }
    if (!(c.flags & kStarted)) {
        c.flags |= kStarted;
        x.playhead = 0;
        c.loopIndex = 0;
        c.local = 0;
    }

    const double duration = c.duration;
    const auto [completed, finished, loop, local] = PositionInLoops(t, duration, c.loops);

    if (!forward) {
        c.loopIndex = loop;
        c.local = local;
        c.completedLoops = completed;
        DriveChildren(index, MapSequenceTime(index, loop, local), false);
        return;
    }

    const bool topLevel = !(c.flags & kNested);
    if (finished && topLevel && fire) c.life = Life::Finishing;
    const int64_t previousCompleted = c.completedLoops;
    if (loop - c.loopIndex > kMaxLoopsPerStep) {
        c.loopIndex = loop - 1;
        if (c.loopType != LoopType::Yoyo) Rewind(index);
    }
    while (c.loopIndex < loop) {
        const int64_t current = c.loopIndex;
        if (!DriveChildren(index, MapSequenceTime(index, current, duration), fireBetween)) return;
        c.completedLoops = current + 1;
        if (fireBetween && (c.callbacks & static_cast<uint8_t>(CallbackKind::StepComplete)) &&
            !Invoke(index, CallbackKind::StepComplete,
                    t - static_cast<double>(current + 1) * duration))
            return;
        c.loopIndex = current + 1;
        c.local = 0;
        if (c.loopType != LoopType::Yoyo) Rewind(index);
    }
    c.local = local;
    if (!DriveChildren(index, MapSequenceTime(index, loop, local), fire)) return;
    c.completedLoops = completed;
    if (!fire) return;
    if ((c.flags & kHasOnUpdate) && !Invoke(index, CallbackKind::Update, 0)) return;
    if (finished && previousCompleted < completed) {
        const double carry = t - static_cast<double>(completed) * duration;
        if ((c.callbacks & static_cast<uint8_t>(CallbackKind::StepComplete)) &&
            !Invoke(index, CallbackKind::StepComplete, carry))
            return;
        if ((c.callbacks & static_cast<uint8_t>(CallbackKind::Complete)) &&
            !Invoke(index, CallbackKind::Complete, carry))
            return;
    }
    if (finished && topLevel) Retire(index);
}

bool TweenManager::DriveChildren(uint32_t sequence, double playhead, bool fire) {
    TweenExtra& x = Extra(sequence);
    const double previous = x.playhead;
    x.playhead = playhead;
    const uint32_t serial = x.serial;
    const auto resolve = [this](uint32_t child, Object*& target) {
        const ObjectId id = Core(child).target;
        target = id ? Object::Find(id) : nullptr;
        if (id && !target) {
            Extra(child).flags |= kLost;  // its object is gone: it stays still and silent
            return false;
        }
        return true;
    };
    // Items may not be added once a sequence plays, so the list is stable during callbacks.
    if (playhead >= previous) {
        // Forward in start order: a later step on the same property is written last, and a
        // step that starts this frame reads the value the step before it just finished with.
        bool settledSoFar = true;
        for (uint32_t child = x.resume; child != kNone; child = Extra(child).nextSibling) {
            TweenExtra& cx = Extra(child);
            if (playhead < cx.itemStart) break;
            const double local = std::clamp(playhead - cx.itemStart, 0.0, cx.itemSpan);
            // Played to its end (or gone with its object): it stays so for the rest of the loop.
            settledSoFar = settledSoFar && ((cx.flags & kLost) || local >= cx.itemSpan);
            if (settledSoFar) x.resume = cx.nextSibling;
            if (cx.flags & kLost) continue;
            if ((cx.flags & kReached) && cx.lastTotal == local) continue;
            Object* target;
            if (!resolve(child, target)) continue;
            cx.flags |= kReached;
            Seek(child, local, fire ? SeekMode::Play : SeekMode::Scrub, target);
            if (x.serial != serial || Core(sequence).life == Life::Dead) return false;
        }
    } else {
        x.resume = x.firstChild;
        for (uint32_t child = x.lastChild; child != kNone; child = Extra(child).prevSibling) {
            TweenExtra& cx = Extra(child);
            if (!(cx.flags & kReached) || (cx.flags & kLost)) continue;
            Object* target;
            if (playhead < cx.itemStart) {
                // Back before its start: it is as if never reached, so it plays (and calls
                // back) again when the playhead next comes forward over it.
                if (!resolve(child, target)) continue;
                Seek(child, 0, SeekMode::Rewind, target);
                Rearm(child);
                continue;
            }
            const double local = std::clamp(playhead - cx.itemStart, 0.0, cx.itemSpan);
            if (cx.lastTotal == local) continue;
            if (!resolve(child, target)) continue;
            Seek(child, local, SeekMode::Scrub, target);
        }
    }
    return true;
}

void TweenManager::Rewind(uint32_t sequence) {
    TweenExtra& x = Extra(sequence);
    // Back to front, so the earliest step on a property has the last word: its start value.
    for (uint32_t child = x.lastChild; child != kNone; child = Extra(child).prevSibling) {
        TweenExtra& cx = Extra(child);
        if (!(cx.flags & kReached) || (cx.flags & kLost)) continue;
        Object* target = ResolveTarget(child);
        if (Core(child).target && !target) {
            cx.flags |= kLost;
            continue;
        }
        Seek(child, 0, SeekMode::Rewind, target);
        Rearm(child);
    }
    x.playhead = 0;
    x.resume = x.firstChild;
}

void TweenManager::Rearm(uint32_t index) {
    TweenCore& c = Core(index);
    TweenExtra& x = Extra(index);
    x.flags &= ~kReached;
    c.completedLoops = 0;
    SetLoop(index, 0);
    c.local = -static_cast<double>(x.delay);
    x.lastTotal = 0;
    if (c.flags & kSequence) {
        for (uint32_t child = x.firstChild; child != kNone; child = Extra(child).nextSibling)
            Rearm(child);
        x.playhead = 0;
        x.resume = x.firstChild;
    }
}

}  // namespace engine
