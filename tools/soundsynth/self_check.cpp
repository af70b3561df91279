/*
 * Feeds the synthesiser small inputs whose results are known beforehand, or must agree with each
 * other, from WAV bytes up to whole rendered recipes and parser errors. Each group function gets
 * the same Failures object and adds a message for an expectation that does not hold. RunSelfCheck
 * runs the groups in order, turns an exception that escapes one into a further message, and prints
 * the list at the end. The groups share nothing but that list, so their order only sets the order
 * of the messages.
 */
#include "self_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "describe.h"
#include "envelope.h"
#include "filter.h"
#include "oscillator.h"
#include "recipe_parser.h"
#include "renderer.h"
#include "wav.h"

namespace soundsynth {
namespace {

struct Failures {
    std::vector<std::string> messages;
    // Callers build `what` even when the check passes, so the text must be valid to build in both
    // cases.
    void Expect(bool ok, const std::string& what) {
        if (!ok) messages.push_back(what);
    }
};

// The tolerance itself still counts as near. A NaN compares false, so it fails the check.
bool Near(double value, double expected, double tolerance) {
    return std::abs(value - expected) <= tolerance;
}

// Six significant digits: a value just past a limit, such as 1.010000001, prints as the limit
// itself, 1.01.
std::string Num(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

void CheckWavEncoding(Failures& check) {
    std::vector<std::uint8_t> bytes = EncodeWav({0.0f, 1.0f, -2.0f}, 44100);
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                          bytes[at + 3] << 24);
    };
    auto s16 = [&](std::size_t at) {
        return static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8);
    };
    check.Expect(bytes.size() == 50, "wav: 3 samples make a 50-byte file");
    // The reads below use fixed offsets up to byte 49 and would run past the end of a shorter
    // vector.
    if (bytes.size() != 50) return;
    check.Expect(std::string(bytes.begin(), bytes.begin() + 4) == "RIFF" &&
                     std::string(bytes.begin() + 8, bytes.begin() + 16) == "WAVEfmt " &&
                     std::string(bytes.begin() + 36, bytes.begin() + 40) == "data",
                 "wav: chunk names");
    // The RIFF size leaves out the 8 bytes up to and including itself, 50 - 8 = 42; the data size
    // is 3 samples of 2 bytes.
    check.Expect(u32(4) == 42 && u32(40) == 6, "wav: RIFF and data sizes");
    check.Expect(u32(24) == 44100 && u32(28) == 88200 && bytes[22] == 1 && bytes[34] == 16,
                 "wav: rate, byte rate, mono, 16 bits");
    // -2.0 is clamped to -1.0 first, and the scale is 32767 on both sides, so the lowest value is
    // -32767 and not -32768.
    check.Expect(s16(44) == 0 && s16(46) == 32767 && s16(48) == -32767,
                 "wav: samples rounded and clamped to full scale");
}

void CheckOscillators(Failures& check) {
    Oscillator sine(Wave::kSine, 0.5, 1);
    int rising = 0;
    double previous = sine.Next(440.0);
    for (int n = 1; n < kSampleRate; ++n) {
        double value = sine.Next(440.0);
        // Counts steps from below zero to zero or above, one for each cycle. A cycle already under
        // way at the first sample may show no such step, which is why 439 passes as well as 440.
        if (previous < 0.0 && value >= 0.0) ++rising;
        previous = value;
    }
    check.Expect(rising >= 439 && rising <= 440,
                 "sine: 440 Hz gives 440 cycles a second, got " + std::to_string(rising));

    // At duty 0.25 a plain +1/-1 square averages 0.5 away from zero, so it passes only with that
    // offset taken out. Its levels are then 1.5 and 0.5 in size, hence a peak limit well above 1.
    // One second at 220 Hz holds whole cycles, so no part cycle disturbs the mean.
    for (Wave wave : {Wave::kSquare, Wave::kSaw, Wave::kTriangle}) {
        Oscillator oscillator(wave, 0.25, 1);
        double sum = 0.0;
        double peak = 0.0;
        for (int n = 0; n < kSampleRate; ++n) {
            double value = oscillator.Next(220.0);
            sum += value;
            peak = std::max(peak, std::abs(value));
        }
        check.Expect(std::abs(sum / kSampleRate) < 0.01,
                     "wave " + std::to_string(static_cast<int>(wave)) + ": no DC offset");
        check.Expect(peak > 0.9 && peak < 2.1,
                     "wave " + std::to_string(static_cast<int>(wave)) + ": full-scale swing");
    }

    Oscillator first(Wave::kNoise, 0.5, 7);
    Oscillator same(Wave::kNoise, 0.5, 7);
    Oscillator other(Wave::kNoise, 0.5, 8);
    bool equal = true;
    bool differs = false;
    // Frequency 0.0 is what the renderer passes for a layer without a frequency. Once a flag has
    // settled, && and || skip the call to Next, so that oscillator falls behind; this is harmless
    // because the flag can no longer change.
    for (int n = 0; n < 1000; ++n) {
        double a = first.Next(0.0);
        equal = equal && a == same.Next(0.0);
        differs = differs || a != other.Next(0.0);
    }
    check.Expect(equal && differs, "noise: same seed same noise, other seed other noise");
}

// Steady-state gain of a filter for a sine of `hz`.
double FilterGain(FilterKind kind, double cutoff, double q, double hz) {
    Filter filter(kind);
    double peak = 0.0;
    const int total = kSampleRate / 2;
    for (int n = 0; n < total; ++n) {
        double input = std::sin(2.0 * std::numbers::pi * hz * n / kSampleRate);
        double output = filter.Process(input, cutoff, q);
        // Only the last tenth of a second is measured, after the filter's start-up swing has died
        // down. The input has amplitude 1, so the output peak is the gain itself.
        if (n > total - kSampleRate / 10) peak = std::max(peak, std::abs(output));
    }
    return peak;
}

void CheckFilters(Failures& check) {
    struct Case {
        FilterKind kind;
        double hz;
        double min_gain;
        double max_gain;
        const char* name;
    };
    // The stop limits need a second-order slope: 8 kHz is 8 times the cutoff, which leaves about
    // 1/64 = 0.016, while a first-order filter would leave about 0.12 and fail.
    const Case cases[] = {
        {FilterKind::kLowPass, 100, 0.95, 1.05, "lowpass 1 kHz passes 100 Hz"},
        {FilterKind::kLowPass, 8000, 0.0, 0.05, "lowpass 1 kHz stops 8 kHz"},
        {FilterKind::kHighPass, 8000, 0.95, 1.05, "highpass 1 kHz passes 8 kHz"},
        {FilterKind::kHighPass, 100, 0.0, 0.05, "highpass 1 kHz stops 100 Hz"},
        {FilterKind::kBandPass, 1000, 0.95, 1.05, "bandpass 1 kHz passes its centre"},
        {FilterKind::kBandPass, 4000, 0.0, 0.3, "bandpass 1 kHz stops two octaves up"},
    };
    for (const Case& c : cases) {
        // 0.7071 is 1/sqrt(2), at which a second-order lowpass or highpass has no bump near its
        // cutoff that could lift a pass gain over 1.05.
        double gain =
            FilterGain(c.kind, 1000.0, c.kind == FilterKind::kBandPass ? 2.0 : 0.7071, c.hz);
        check.Expect(gain >= c.min_gain && gain <= c.max_gain,
                     std::string(c.name) + ", gain " + Num(gain));
    }
    // A second-order lowpass has a gain equal to q at its cutoff, about 8 here; the limit of 6
    // leaves room for error.
    double resonant = FilterGain(FilterKind::kLowPass, 1000.0, 8.0, 1000.0);
    check.Expect(resonant > 6.0, "lowpass q 8 rings at its cutoff, gain " + Num(resonant));
}

void CheckEnvelopesAndCurves(Failures& check) {
    Envelope exp{EnvelopeKind::kExp, 0.0, 0.2, 1.0, 0.0};
    check.Expect(Near(EnvelopeGain(exp, 0.2, 1.0), 0.001, 1e-9), "exp: down 60 dB at decay");
    Envelope adsr{EnvelopeKind::kAdsr, 0.1, 0.1, 0.5, 0.2};
    // Pairs of time and gain for an event of 1 s: halfway up the attack, halfway down from 1 to
    // 0.5, on the sustain level, halfway through the release that starts at 0.8 s (0.5 * 0.5 =
    // 0.25), and the end.
    const double expected[][2] = {{0.05, 0.5}, {0.15, 0.75}, {0.5, 0.5}, {0.9, 0.25}, {1.0, 0.0}};
    for (const auto& [t, gain] : expected) {
        check.Expect(Near(EnvelopeGain(adsr, t, 1.0), gain, 1e-9),
                     "adsr at " + Num(t) + " s should be " + Num(gain));
    }
    Curve sweep;
    sweep.geometric = true;
    sweep.points = {{0.0, 100.0}, {1.0, 400.0}};
    // The geometric middle is sqrt(100 * 400) = 200, where a straight line would give 250. Times
    // -1 and 9 lie outside the points and must return the end values exactly.
    check.Expect(Near(sweep.At(0.5), 200.0, 1e-9) && sweep.At(-1) == 100.0 && sweep.At(9) == 400.0,
                 "frequency sweeps glide geometrically and hold at the ends");
}

void CheckRendering(Failures& check) {
    const std::string noisy = R"({"duration": 0.3, "peak": 0.5, "seed": 3, "layers": [
        {"wave": "noise", "filter": {"type": "bandpass", "cutoff": [[0, 500], [0.2, 3000]]},
         "envelope": {"type": "adsr", "attack": 0.01, "release": 0.1}},
        {"wave": "saw", "freq": 300, "envelope": {"type": "exp", "decay": 0.1},
         "repeat": {"count": 3, "interval": 0.07, "pitch_jitter": 2, "jitter": 0.01}}]})";
    std::vector<float> a = Render(ParseRecipe(noisy, "check.json"));
    std::vector<float> b = Render(ParseRecipe(noisy, "check.json"));
    std::string reseeded = noisy;
    // Depends on the exact spelling and spacing in the recipe above: 9 is the length of the text
    // replaced. If it is not found, replace throws std::out_of_range and the group ends there.
    reseeded.replace(reseeded.find("\"seed\": 3"), 9, "\"seed\": 4");
    std::vector<float> c = Render(ParseRecipe(reseeded, "check.json"));
    check.Expect(a.size() == static_cast<std::size_t>(0.3 * kSampleRate), "render: length");
    check.Expect(a == b && a != c, "render: deterministic for a seed, different for another");
    double peak = 0.0;
    for (float s : a) peak = std::max(peak, std::abs(static_cast<double>(s)));
    check.Expect(Near(peak, 0.5, 1e-6), "render: loudest sample is the recipe's peak");
    // Exact equality holds because FadeTail multiplies the last sample by 0 / fade.
    check.Expect(a.back() == 0.0f, "render: a one-shot ends in silence");

    // Loops: an off-period tone, lowpassed noise (which starts from a cold filter unless the
    // layer is run in) and events that run over the loop point.
    const std::string loops[] = {
        R"({"duration": 0.5, "loop": true, "layers": [{"wave": "sine", "freq": 441.3}]})",
        R"({"duration": 0.5, "loop": true, "layers": [
            {"wave": "noise", "filter": {"type": "lowpass", "cutoff": 300},
             "tremolo": {"rate": 3.3, "depth": 0.5, "wave": "noise"}}]})",
        R"({"duration": 0.5, "loop": true, "layers": [
            {"wave": "noise", "freq": 40, "filter": {"type": "lowpass", "cutoff": 200}},
            {"wave": "triangle", "freq": 200, "start": 0.3, "length": 0.35,
             "envelope": {"type": "adsr", "attack": 0.1, "release": 0.1},
             "repeat": {"count": 2, "interval": 0.1}}]})",
    };
    // The first recipe makes 441.3 * 0.5 = 220.65 cycles, so it would stop in mid-cycle if the
    // renderer did not snap the frequency. In the last one the second event starts at 0.4 s and
    // runs 0.35 s, so 0.25 s of it wraps round to the start.
    for (std::size_t i = 0; i < std::size(loops); ++i) {
        std::vector<float> loop = Render(ParseRecipe(loops[i], "loop.json"));
        double roughness = SeamRoughness(loop);
        check.Expect(
            loop.size() == static_cast<std::size_t>(kSampleRate / 2) && roughness <= 1.01,
            "loop " + std::to_string(i) + ": seamless, seam step / largest step " + Num(roughness));
    }

    // The parser has to accept a gain of 0, as the refusal is Render's. A RecipeError is not a
    // RenderError, so it would escape this catch and be reported by RunSelfCheck.
    bool silent_refused = false;
    try {
        Render(ParseRecipe(R"({"duration": 0.1, "layers": [{"wave": "noise", "gain": 0}]})",
                           "silent.json"));
    } catch (const RenderError&) {
        silent_refused = true;
    }
    check.Expect(silent_refused, "render: a silent recipe is an error");
}

void CheckRecipeErrors(Failures& check) {
    struct Case {
        const char* json;
        const char* path;
    };
    // A missing key is reported at the object that lacks it, an unknown key at its own path. Lists
    // add an index: /freq/1/0 is the time of the second point. A single filter object has none, so
    // its path is /filter/cutoff and not /filter/0/cutoff.
    const Case cases[] = {
        {R"({"duration": 1,)", "/"},
        {R"({"layers": [{"wave": "sine", "freq": 440}]})", "/"},
        {R"({"duration": 1, "layers": []})", "/layers"},
        {R"({"duration": 1, "layers": [{"wave": "sine", "freq": -5}]})", "/layers/0/freq"},
        {R"({"duration": 1, "layers": [{"wave": "sine"}]})", "/layers/0"},
        {R"({"duration": 1, "layers": [{"wave": "sine", "freq": [[0, 100], [0.5]]}]})",
         "/layers/0/freq/1"},
        {R"({"duration": 1, "layers": [{"wave": "sine", "freq": [[0.5, 100], [0.2, 90]]}]})",
         "/layers/0/freq/1/0"},
        {R"({"duration": 1, "layers": [{"wave": "sine", "freq": 440, "filtr": {}}]})",
         "/layers/0/filtr"},
        {R"({"duration": 1, "layers": [{"wave": "sine", "freq": 440,
            "envelope": {"type": "exp"}}]})",
         "/layers/0/envelope"},
        {R"({"duration": 1, "layers": [{"wave": "noise", "filter": [
            {"type": "lowpass", "cutoff": 900}, {"type": "notch", "cutoff": 900}]}]})",
         "/layers/0/filter/1/type"},
        {R"({"duration": 1, "layers": [{"wave": "noise", "repeat": {"count": 2.5}}]})",
         "/layers/0/repeat/count"},
        {R"({"duration": 1, "layers": [{"wave": "noise", "start": 1.5}]})", "/layers/0/start"},
        {R"({"duration": 1, "loop": true, "layers": [{"wave": "sine", "freq": 440,
            "envelope": {"type": "exp", "decay": 1}}]})",
         "/layers/0/envelope"},
        {R"({"duration": 1, "loop": true, "layers": [{"wave": "noise",
            "filter": {"type": "lowpass", "cutoff": [[0, 300], [1, 600]]}}]})",
         "/layers/0/filter/cutoff"},
    };
    for (const Case& c : cases) {
        // Only RecipeError counts as a proper refusal. Another exception type leaves the function,
        // and the cases after it are not tried.
        try {
            ParseRecipe(c.json, "bad.json");
            check.Expect(false, std::string("recipe error not caught: ") + c.json);
        } catch (const RecipeError& error) {
            // rfind with position 0 can match only at the start, so this tests that the message
            // begins with the source name.
            std::string message = error.what();
            check.Expect(
                error.json_path() == c.path && message.rfind("bad.json: ", 0) == 0,
                std::string("recipe error should name ") + c.path + ", got \"" + message + "\"");
        }
    }
}

}  // namespace

int RunSelfCheck() {
    Failures check;
    const std::vector<std::function<void(Failures&)>> groups = {
        CheckWavEncoding,        CheckOscillators, CheckFilters,
        CheckEnvelopesAndCurves, CheckRendering,   CheckRecipeErrors,
    };
    for (const auto& group : groups) {
        // The try sits inside the loop so that an exception costs only the rest of its own group.
        // Messages gathered before the throw are kept.
        try {
            group(check);
        } catch (const std::exception& error) {
            check.messages.push_back(std::string("unexpected error: ") + error.what());
        }
    }
    for (const std::string& message : check.messages) {
        std::fprintf(stderr, "soundsynth self-check FAILED: %s\n", message.c_str());
    }
    if (check.messages.empty()) std::printf("soundsynth self-check passed\n");
    return static_cast<int>(check.messages.size());
}

}  // namespace soundsynth
