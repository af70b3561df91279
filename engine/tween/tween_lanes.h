#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/tween/ease.h"

namespace engine::tween_detail {

// Frame times add up in doubles but durations are floats: a tween whose time is within this of
// a loop's end counts as there, so 30 frames of 1/60 s finish a 0.5 s tween on frame 30.
constexpr double kTimeEpsilon = 1e-6;

// A lane's loop in one word, read with the rest every frame, so going round a loop that does
// not end the tween reads nothing more.
constexpr uint32_t kLaneBack = 1;  // on the back half of a Yoyo loop
constexpr uint32_t kLaneYoyo = 2;
constexpr uint32_t kLaneCounted = 4;  // a set number of loops, or Incremental: see handBack
constexpr int kLaneIndexShift = 3;    // the loop index, in the bits above
constexpr int64_t kLaneMaxIndex = (int64_t{1} << (32 - kLaneIndexShift)) - 1;

// Running one-value tweens played side by side. The manager keeps one lane per entry of its
// active list, at the same position, so the list's order (the order setters run in) is kept.
// A tween is in its lane (kind != 0) only while it plays a loop through a setter kept by
// value and nothing else is asked of it: then the lane, not its record, holds its time and
// loop, and a frame reads a few packed arrays instead of a record per tween. Anything that
// asks more of a tween (an option, a callback, a kill, a question about its time) first puts
// its state back in the record, and the record's path plays it until it runs plainly again.
struct TweenLanes {
    std::vector<uint8_t> kind;  // 0: played through its record; else its run kind (SetKind)
    std::vector<double> local;  // seconds into the current loop
    std::vector<float> duration;
    std::vector<float> from;
    std::vector<float> to;
    std::vector<uint32_t> loop;  // the loop it plays and how it goes round (below)
    // With kLaneCounted, read at a loop end only: the loop from which the record plays it (its
    // last, or 0 for Incremental loops, whose ends move every loop).
    std::vector<int32_t> handBack;
    // The setter's bytes, copied from the record: it is trivially copyable and called as const.
    std::vector<uint64_t> setterLow;
    std::vector<uint64_t> setterHigh;
    // Changes whenever a lane changes kind or the arrays move. A run's setters are called with
    // the arrays at hand; a setter that changes this (by acting on a tween or making one) makes
    // the run look at the lanes again.
    uint32_t revision = 0;
    // While a run's setters are called: the run's lanes from `unplayed` to `runEnd` already
    // hold this frame's time, and their time before it is in the run (LaneRun::before).
    size_t unplayed = 0;
    size_t runEnd = 0;

    size_t size() const { return kind.size(); }
    void SetKind(size_t lane, uint8_t k) {
        kind[lane] = k;
        ++revision;
    }
    void Append();  // a lane for a new entry of the list, played through its record
    void Move(size_t from, size_t to);
    void Shrink(size_t size);
};

constexpr size_t kSetterLaneBytes = 2 * sizeof(uint64_t);

// One frame of up to kRunLength lanes of one kind, worked out before any setter runs, loop ends
// included. Each lane's time is moved on at once, its time before kept here: a lane taken off
// its run meanwhile (by a setter or a callback earlier in the list) gets it back when it is
// settled, and is played through its record instead.
constexpr size_t kRunLength = 256;
constexpr size_t kLaneBlock = 8;  // lanes a writer looks at for loop ends at once
struct LaneRun {
    size_t begin = 0;
    double before[kRunLength];  // its time before this frame
    float value[kRunLength];
    uint32_t loop[kRunLength];     // its loop word after this frame
    uint32_t wrapped[kRunLength];  // not 0: past a loop end

    // Whether the kLaneBlock lanes from run lane `r` stay inside their loops.
    bool AllInside(size_t r) const {
        uint32_t any = 0;
        for (size_t j = 0; j < kLaneBlock; ++j) any |= wrapped[r + j];
        return any == 0;
    }
    // Whether `lane` goes to the record's path this frame, as it would go round on its record:
    // past more than one loop end, out of loop numbers, or into the loop from which a counted
    // tween is played by its record. (A lane's loop is longer than kTimeEpsilon, so its time
    // in the next loop is past that loop's end exactly when the time from the end it passed
    // is.)
    bool HandsOff(const TweenLanes& lanes, size_t lane) const {
        const size_t r = lane - begin;
        if (!wrapped[r]) return false;
        return lanes.local[lane] >= static_cast<double>(lanes.duration[lane]) - kTimeEpsilon ||
               (lanes.loop[lane] >> kLaneIndexShift) >= kLaneMaxIndex ||
               ((loop[r] & kLaneCounted) &&
                static_cast<int64_t>(loop[r] >> kLaneIndexShift) >= lanes.handBack[lane]);
    }
};

// How one kind of setter is called from its lane. WriteRun plays each lane from `begin`: it
// marks it played and calls its setter. It stops at the first lane the record's path must play
// (returning it) or after a setter changed the lanes' revision (returning the next lane).
struct LaneWriter {
    size_t (*writeRun)(TweenLanes& lanes, size_t begin, size_t end, const LaneRun& run);
};

// Works out `count` lanes from `run.begin` for a frame of `delta` seconds, for one ease.
using LaneCompute = void (*)(TweenLanes& lanes, size_t count, double delta, LaneRun& run);

// The instruction sets the lanes are worked out with; each gives the same values bit for bit.
// The AVX sets are x86-64 only (elsewhere they name the plain code).
enum class LaneCode : uint8_t { Plain, Avx2, Avx512 };
bool LaneCodeRuns(LaneCode code);  // whether this processor has the set
LaneCode BestLaneCode();           // the widest set this processor has
LaneCompute LaneComputeFor(Ease ease, LaneCode code);
LaneCompute LaneComputeFor(Ease ease);  // with the best code

}  // namespace engine::tween_detail
