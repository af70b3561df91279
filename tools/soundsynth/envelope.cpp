#include "envelope.h"

#include <algorithm>
#include <cmath>

namespace soundsynth {
namespace {

// ln(1000): an exponential decay of `decay` seconds falls by 60 dB over that time.
constexpr double kSixtyDecibels = 6.907755278982137;

double AttackDecaySustain(const Envelope& e, double t) {
    if (t < e.attack) return t / e.attack;
    double into_decay = t - e.attack;
    if (into_decay < e.decay) return 1.0 - (1.0 - e.sustain) * into_decay / e.decay;
    return e.sustain;
}

}  // namespace

double EnvelopeGain(const Envelope& e, double t, double event_seconds) {
    if (t < 0.0 || t > event_seconds) return 0.0;
    switch (e.kind) {
        case EnvelopeKind::kNone:
            return 1.0;
        case EnvelopeKind::kExp:
            if (t < e.attack) return t / e.attack;
            return std::exp(-kSixtyDecibels * (t - e.attack) / e.decay);
        case EnvelopeKind::kAdsr: {
            // The release starts from wherever the level is when it begins.
            double release_start = std::max(0.0, event_seconds - e.release);
            if (t < release_start || e.release <= 0.0) return AttackDecaySustain(e, t);
            double level = AttackDecaySustain(e, release_start);
            return level * (event_seconds - t) / (event_seconds - release_start);
        }
    }
    return 1.0;
}

}  // namespace soundsynth
