#include "renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "envelope.h"
#include "filter.h"
#include "oscillator.h"
#include "random.h"

namespace soundsynth {
namespace {

// Short ramps at the ends of every event, so a cut never clicks.
constexpr double kFadeInSeconds = 0.0005;
constexpr double kFadeOutSeconds = 0.002;
// The last moment of a one-shot sound always fades to silence.
constexpr double kTailFadeSeconds = 0.003;
// Below this the mix counts as silence (a recipe whose gains are all 0, say).
constexpr double kSilence = 1e-9;

struct EventPlan {
    int onset = 0;       // sample where it starts in the sound
    double gain = 1.0;   // layer gain with this event's step and jitter
    double pitch = 1.0;  // frequency multiplier for tones and filter cutoffs
    std::uint64_t seed = 0;
};

// Tremolo as a gain multiplier; the dip reaches `depth` at the bottom of each cycle.
class TremoloGain {
  public:
    TremoloGain(const std::optional<Tremolo>& tremolo, std::uint64_t seed, int period_samples)
        : tremolo_(tremolo),
          lfo_(tremolo ? tremolo->wave : Wave::kSine, 0.5, seed),
          rate_(tremolo ? tremolo->rate : 0.0) {
        if (tremolo_ && period_samples > 0) {
            rate_ = SnapToPeriod(rate_, period_samples);
            lfo_.RepeatEvery(period_samples, rate_);
        }
    }

    double Next() {
        if (!tremolo_) return 1.0;
        double lfo = lfo_.Next(rate_);
        return 1.0 - tremolo_->depth * (0.5 + 0.5 * lfo);
    }

  private:
    std::optional<Tremolo> tremolo_;
    Oscillator lfo_;
    double rate_;
};

std::vector<Partial> PartialsOf(const Layer& layer) {
    if (layer.partials.empty()) return {Partial{}};
    return layer.partials;
}

// The raw source (oscillator and partials) pushed through the layer's filters. With a
// period, time wraps every `period` samples and tone frequencies are snapped to it, so the
// result repeats exactly.
std::vector<double> SourceThroughFilters(const Layer& layer, double pitch, std::uint64_t seed,
                                         int count, int period) {
    std::vector<double> samples(static_cast<std::size_t>(count), 0.0);
    auto seconds_at = [period](int n) {
        return static_cast<double>(period > 0 ? n % period : n) / kSampleRate;
    };
    std::vector<Partial> partials = PartialsOf(layer);
    for (std::size_t p = 0; p < partials.size(); ++p) {
        Oscillator oscillator(layer.wave, layer.duty, DeriveSeed(seed, p));
        double fixed_freq =
            layer.freq.IsSet() ? layer.freq.At(0.0) * pitch * partials[p].ratio : 0.0;
        if (period > 0) {
            if (fixed_freq > 0.0) fixed_freq = SnapToPeriod(fixed_freq, period);
            oscillator.RepeatEvery(period, fixed_freq);
        }
        for (int n = 0; n < count; ++n) {
            double freq = period > 0 || !layer.freq.IsSet()
                              ? fixed_freq
                              : layer.freq.At(seconds_at(n)) * pitch * partials[p].ratio;
            samples[static_cast<std::size_t>(n)] += partials[p].gain * oscillator.Next(freq);
        }
    }
    std::vector<Filter> filters;
    for (const FilterSpec& recipe : layer.filters) filters.emplace_back(recipe.kind);
    for (int n = 0; n < count; ++n) {
        double value = samples[static_cast<std::size_t>(n)];
        for (std::size_t f = 0; f < filters.size(); ++f) {
            const FilterSpec& recipe = layer.filters[f];
            value = filters[f].Process(value, recipe.cutoff.At(seconds_at(n)) * pitch, recipe.q);
        }
        samples[static_cast<std::size_t>(n)] = value;
    }
    return samples;
}

// One event of a layer: source, filters, envelope, tremolo, gain and the anti-click ramps.
std::vector<double> RenderEvent(const Layer& layer, const Recipe& recipe, const EventPlan& plan) {
    double event_seconds = EventSeconds(layer, recipe);
    int count = std::max(1, SecondsToSamples(event_seconds));
    std::vector<double> samples = SourceThroughFilters(layer, plan.pitch, plan.seed, count, 0);
    TremoloGain tremolo(layer.tremolo, DeriveSeed(plan.seed, 0x7E40), 0);
    int fade_in = std::max(1, SecondsToSamples(kFadeInSeconds));
    int fade_out = std::max(1, SecondsToSamples(kFadeOutSeconds));
    for (int n = 0; n < count; ++n) {
        double seconds = static_cast<double>(n) / kSampleRate;
        double ramp = std::min(
            {1.0, static_cast<double>(n) / fade_in, static_cast<double>(count - 1 - n) / fade_out});
        samples[static_cast<std::size_t>(n)] *=
            plan.gain * ramp * tremolo.Next() *
            EnvelopeGain(layer.envelope, seconds, event_seconds);
    }
    return samples;
}

// A layer that spans a whole loop: rendered over two periods and the second kept, so every
// filter has run in on the same signal it will meet after the loop point.
std::vector<double> RenderSpanningLoopLayer(const Layer& layer, std::uint64_t seed, int period) {
    std::vector<double> twice = SourceThroughFilters(layer, 1.0, seed, 2 * period, period);
    std::vector<double> samples(twice.begin() + period, twice.end());
    TremoloGain tremolo(layer.tremolo, DeriveSeed(seed, 0x7E40), period);
    for (double& sample : samples) sample *= layer.gain * tremolo.Next();
    return samples;
}

std::vector<EventPlan> PlanEvents(const Layer& layer, std::uint64_t layer_seed) {
    const Repeat& repeat = layer.repeat;
    Random chance(DeriveSeed(layer_seed, 0x5EED));
    std::vector<EventPlan> plans;
    double step_gain = 1.0;
    for (int k = 0; k < repeat.count; ++k) {
        EventPlan plan;
        double onset = layer.start + k * repeat.interval + repeat.jitter * chance.Uniform();
        plan.onset = SecondsToSamples(onset);
        plan.gain = layer.gain * step_gain * (1.0 - repeat.gain_jitter * chance.Uniform());
        double semitones = repeat.pitch_jitter * chance.Bipolar();
        if (!repeat.semitones.empty()) {
            semitones += repeat.semitones[static_cast<std::size_t>(k) % repeat.semitones.size()];
        }
        plan.pitch = std::pow(2.0, semitones / 12.0);
        plan.seed = DeriveSeed(layer_seed, static_cast<std::uint64_t>(k) + 1);
        plans.push_back(plan);
        step_gain *= repeat.gain_step;
    }
    return plans;
}

// Adds an event at `onset`; a loop wraps what runs past its end back to the start.
void MixIn(std::vector<double>& mix, const std::vector<double>& event, int onset, bool wrap) {
    const std::size_t size = mix.size();
    for (std::size_t i = 0; i < event.size(); ++i) {
        std::size_t at = static_cast<std::size_t>(onset) + i;
        if (at >= size) {
            if (!wrap) break;
            at %= size;
        }
        mix[at] += event[i];
    }
}

void FadeTail(std::vector<double>& mix) {
    std::size_t fade = std::min(
        mix.size(), static_cast<std::size_t>(std::max(1, SecondsToSamples(kTailFadeSeconds))));
    for (std::size_t i = 0; i < fade; ++i) {
        mix[mix.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
    }
}

}  // namespace

std::vector<float> Render(const Recipe& recipe) {
    const int total = std::max(1, SecondsToSamples(recipe.duration));
    std::vector<double> mix(static_cast<std::size_t>(total), 0.0);
    for (std::size_t index = 0; index < recipe.layers.size(); ++index) {
        const Layer& layer = recipe.layers[index];
        std::uint64_t layer_seed = DeriveSeed(recipe.seed, index);
        if (SpansWholeLoop(layer, recipe)) {
            MixIn(mix, RenderSpanningLoopLayer(layer, layer_seed, total), 0, true);
            continue;
        }
        for (const EventPlan& plan : PlanEvents(layer, layer_seed)) {
            MixIn(mix, RenderEvent(layer, recipe, plan), plan.onset, recipe.loop);
        }
    }
    if (!recipe.loop) FadeTail(mix);

    double loudest = 0.0;
    for (double sample : mix) loudest = std::max(loudest, std::abs(sample));
    if (loudest < kSilence) throw RenderError(recipe.name + ": the recipe renders silence");
    double scale = recipe.peak / loudest;
    std::vector<float> out(mix.size());
    std::transform(mix.begin(), mix.end(), out.begin(),
                   [scale](double sample) { return static_cast<float>(sample * scale); });
    return out;
}

}  // namespace soundsynth
