/*
 * Holds the arithmetic on recipes: reading a curve at a time, finding how long an event lasts, and
 * fitting times and frequencies to whole samples and cycles.
 */
#include "recipe.h"

#include <algorithm>
#include <cmath>

namespace soundsynth {

double Curve::At(double seconds) const {
    // An unset curve reads as 0, the rate at which Oscillator::Next gives white noise.
    if (points.empty()) return 0.0;
    if (seconds <= points.front().first) return points.front().second;
    if (seconds >= points.back().first) return points.back().second;
    // Finds the first point later than `seconds`, so where two inner points share a time, the
    // second takes over from that time on.
    auto next = std::upper_bound(points.begin(), points.end(), seconds,
                                 [](double t, const auto& point) { return t < point.first; });
    auto prev = next - 1;
    double span = next->first - prev->first;
    double x = span > 0.0 ? (seconds - prev->first) / span : 1.0;
    // Halfway from 200 to 800 this gives 400, not 500. It needs values above zero.
    if (geometric) return prev->second * std::pow(next->second / prev->second, x);
    return prev->second + (next->second - prev->second) * x;
}

Curve Curve::Constant(double value, bool geometric) {
    Curve curve;
    curve.points.emplace_back(0.0, value);
    curve.geometric = geometric;
    return curve;
}

double EventSeconds(const Layer& layer, const Recipe& recipe) {
    if (layer.length) return *layer.length;
    if (layer.envelope.kind == EnvelopeKind::kExp) {
        return layer.envelope.attack + layer.envelope.decay;
    }
    return recipe.duration - layer.start;
}

bool SpansWholeLoop(const Layer& layer, const Recipe& recipe) {
    if (!recipe.loop || layer.repeat.count != 1 || layer.start != 0.0) return false;
    // Compared in samples, so tiny differences in seconds do not matter.
    return SecondsToSamples(EventSeconds(layer, recipe)) == SecondsToSamples(recipe.duration);
}

double SnapToPeriod(double freq, int period_samples) {
    // In 22050 samples, 440.6 Hz makes 220.3 cycles, which becomes 220 and so 440 Hz. At least one
    // cycle is kept.
    double cycles = std::max(1.0, std::round(freq * period_samples / kSampleRate));
    return cycles * kSampleRate / period_samples;
}

int SecondsToSamples(double seconds) {
    return static_cast<int>(std::lround(seconds * kSampleRate));
}

}  // namespace soundsynth
