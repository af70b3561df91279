// A sound recipe: what the synthesiser reads from assets/sounds/<name>.json. The file format is
// described in assets/sounds/README.md; this is the checked, in-memory form of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace soundsynth {

inline constexpr int kSampleRate = 44100;
inline constexpr double kNyquist = kSampleRate / 2.0;

// A value that may move over the life of one sound event, as breakpoints of (seconds from the
// event's start, value). Before the first point it holds the first value, after the last point
// the last one. A single point is a constant.
struct Curve {
    std::vector<std::pair<double, double>> points;
    // Frequencies glide geometrically, so an octave takes as long at the top as at the bottom.
    bool geometric = false;

    double At(double seconds) const;
    bool IsConstant() const { return points.size() <= 1; }
    bool IsSet() const { return !points.empty(); }
    static Curve Constant(double value, bool geometric);
};

enum class Wave { kSine, kSquare, kTriangle, kSaw, kNoise };

// An extra sine-like copy of the oscillator at a multiple of its frequency (bells, rings).
struct Partial {
    double ratio = 1.0;
    double gain = 1.0;
};

enum class EnvelopeKind { kNone, kAdsr, kExp };

struct Envelope {
    EnvelopeKind kind = EnvelopeKind::kNone;
    double attack = 0.0;
    double decay = 0.0;  // adsr: seconds to reach sustain; exp: seconds to fall by 60 dB
    double sustain = 1.0;
    double release = 0.0;
};

enum class FilterKind { kLowPass, kHighPass, kBandPass };

struct FilterSpec {
    FilterKind kind = FilterKind::kLowPass;
    Curve cutoff;  // Hz
    double q = 0.7071;
};

// Amplitude wobble: the gain dips by up to `depth` at `rate` cycles per second.
struct Tremolo {
    double rate = 0.0;
    double depth = 0.0;
    Wave wave = Wave::kSine;
};

// One layer may sound several times: rain of droplets, shards, confetti, arpeggios.
struct Repeat {
    int count = 1;
    double interval = 0.0;          // seconds between event starts
    double jitter = 0.0;            // each event starts up to this many seconds late, at random
    double gain_step = 1.0;         // gain multiplier from one event to the next
    double gain_jitter = 0.0;       // each event's gain is cut by up to this share, at random
    double pitch_jitter = 0.0;      // semitones up or down, at random
    std::vector<double> semitones;  // pitch offsets, taken in turn by the events
};

struct Layer {
    Wave wave = Wave::kSine;
    Curve freq;  // Hz; for noise, how often a new random value is drawn (unset = white noise)
    double duty = 0.5;              // square wave: share of the cycle spent high
    std::vector<Partial> partials;  // empty means the plain oscillator
    double start = 0.0;             // seconds from the start of the sound
    std::optional<double> length;   // seconds of one event; see EventSeconds
    double gain = 1.0;
    Envelope envelope;
    std::vector<FilterSpec> filters;  // applied in order
    std::optional<Tremolo> tremolo;
    Repeat repeat;
};

struct Recipe {
    std::string name;  // the recipe file, for messages
    double duration = 0.0;
    double peak = 0.9;  // the loudest sample after mixing, as a share of full scale
    bool loop = false;
    std::uint64_t seed = 1;
    std::vector<Layer> layers;
};

// How long one event of the layer lasts: its `length`, else the whole of an exponential
// envelope, else up to the end of the sound.
double EventSeconds(const Layer& layer, const Recipe& recipe);

// A layer of a looping sound that plays once from the start to the end. Such a layer is made
// periodic (whole cycles, repeating noise, filters run in), so the loop point has no seam.
bool SpansWholeLoop(const Layer& layer, const Recipe& recipe);

// Moves a frequency to the nearest one with a whole number of cycles in `period_samples`.
double SnapToPeriod(double freq, int period_samples);

int SecondsToSamples(double seconds);

}  // namespace soundsynth
