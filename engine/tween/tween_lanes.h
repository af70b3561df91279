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
    std::vector<uint8_t> kind;  // 0: played through its record; else its run kind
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

    size_t size() const { return kind.size(); }
    void Append();  // a lane for a new entry of the list, played through its record
    void Move(size_t from, size_t to);
    void Shrink(size_t size);
};

constexpr size_t kSetterLaneBytes = 2 * sizeof(uint64_t);

// One frame of up to kRunLength lanes of one kind, worked out before any setter runs. Working
// it out changes nothing, so a lane taken off its run meanwhile (by a setter or a callback
// earlier in the list) is simply played through its record instead.
constexpr size_t kRunLength = 256;
struct LaneRun {
    size_t begin = 0;
    double local[kRunLength];
    float value[kRunLength];
    double slack[kRunLength];  // >= 0: reaches a loop end this frame (a double, for the loop)
};

// How one kind of setter is called from its lane. WriteRun commits the time and calls the
// setter of each lane from `begin`, and stops at the first one the manager must see to: one at
// a loop end, or one no longer of this kind. It returns where it stopped.
struct LaneWriter {
    size_t (*writeRun)(TweenLanes& lanes, size_t begin, size_t end, uint8_t kind,
                       const LaneRun& run);
    void (*write)(const TweenLanes& lanes, size_t lane, float value);
};

// Works out `count` lanes from `run.begin` for a frame of `delta` seconds, for one ease.
using LaneCompute = void (*)(const TweenLanes& lanes, size_t count, double delta, LaneRun& run);
LaneCompute LaneComputeFor(Ease ease);

// The value of a tween on its lane at `local` seconds into its loop, as its record would give.
float LaneValue(const TweenLanes& lanes, size_t lane, Ease ease, double local);

}  // namespace engine::tween_detail
