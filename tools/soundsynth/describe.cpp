/*
 * Turns rendered samples into a small text table, one row for each of 16 equal slices of the
 * sound. DescribeSound measures the peak, adds the seam ratio for loops, then has Analyse measure
 * each slice and prints the result. Analyse takes loudness from the slice itself, but brightness
 * and band shares from a fixed window of 2048 samples around its middle, passed through Fft. No
 * state is kept between slices or calls.
 */
#include "describe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>

#include "recipe.h"

namespace soundsynth {
namespace {

// Must stay a power of two, because Fft halves and doubles its lengths down to single pairs.
constexpr std::size_t kWindow = 2048;
constexpr std::array<double, 6> kBandEdges = {0, 250, 1000, 4000, 10000, kNyquist};

// Transforms in place. The first loop puts the samples in bit-reversed order, with j as the
// reversed i: for n = 8, index 1 swaps with 4 and 3 with 6. The second joins blocks of 2, 4, 8 and
// so on up to n.
void Fft(std::vector<std::complex<double>>& data) {
    const std::size_t n = data.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        // Swapping only when i < j moves each pair once; without the test the second visit would
        // undo the first.
        if (i < j) std::swap(data[i], data[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
        std::complex<double> unit(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += length) {
            std::complex<double> w(1.0);
            for (std::size_t k = 0; k < length / 2; ++k) {
                std::complex<double> a = data[i + k];
                std::complex<double> b = data[i + k + length / 2] * w;
                data[i + k] = a + b;
                data[i + k + length / 2] = a - b;
                w *= unit;
            }
        }
    }
}

double Decibels(double level) {
    // The floor meets the formula, since 20 * log10(1e-9) is -180, and it keeps silence from
    // giving minus infinity.
    return level > 1e-9 ? 20.0 * std::log10(level) : -180.0;
}

struct Frame {
    double rms = 0.0;
    double centroid = 0.0;
    std::array<double, kBandEdges.size() - 1> band_share{};
};

Frame Analyse(const std::vector<float>& samples, std::size_t begin, std::size_t end) {
    Frame frame;
    double energy = 0.0;
    for (std::size_t i = begin; i < end; ++i) energy += samples[i] * samples[i];
    // An empty slice, which happens when there are fewer than 16 samples, divides by 1 and gives
    // 0.
    frame.rms = std::sqrt(energy / static_cast<double>(std::max<std::size_t>(1, end - begin)));

    std::vector<std::complex<double>> spectrum(kWindow);
    std::size_t centre = (begin + end) / 2;
    for (std::size_t k = 0; k < kWindow; ++k) {
        std::size_t at = centre + k;
        // The sample index is centre + k - 1024. Testing before subtracting keeps the unsigned
        // value from wrapping near the start; places outside the sound stay zero.
        if (at < kWindow / 2 || at - kWindow / 2 >= samples.size()) continue;
        double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * k / (kWindow - 1));
        spectrum[k] = samples[at - kWindow / 2] * hann;
    }
    Fft(spectrum);
    double total = 0.0;
    double weighted = 0.0;
    // Bins are about 21.5 Hz apart. Bin 0 is left out, so a constant offset counts towards neither
    // the centroid nor the bands.
    for (std::size_t bin = 1; bin < kWindow / 2; ++bin) {
        double hz = static_cast<double>(bin) * kSampleRate / kWindow;
        double power = std::norm(spectrum[bin]);
        total += power;
        weighted += power * hz;
        for (std::size_t band = 0; band + 1 < kBandEdges.size(); ++band) {
            if (hz >= kBandEdges[band] && hz < kBandEdges[band + 1]) {
                frame.band_share[band] += power;
            }
        }
    }
    if (total > 0.0) {
        frame.centroid = weighted / total;
        for (double& share : frame.band_share) share /= total;
    }
    return frame;
}

}  // namespace

double SeamRoughness(const std::vector<float>& samples) {
    if (samples.size() < 3) return 0.0;
    double largest = 0.0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        largest = std::max(largest, std::abs(static_cast<double>(samples[i] - samples[i - 1])));
    }
    double seam = std::abs(static_cast<double>(samples.front() - samples.back()));
    // If all samples are equal the seam step is zero too, so 0 is the right ratio and the division
    // is avoided.
    return largest > 0.0 ? seam / largest : 0.0;
}

std::string DescribeSound(const std::vector<float>& samples, bool loop) {
    std::string text;
    char line[256];
    double peak = 0.0;
    for (float sample : samples) peak = std::max(peak, std::abs(static_cast<double>(sample)));
    std::snprintf(line, sizeof line, "%.3f s, %zu samples, peak %.1f dBFS\n",
                  static_cast<double>(samples.size()) / kSampleRate, samples.size(),
                  Decibels(peak));
    text += line;
    if (loop) {
        std::snprintf(line, sizeof line, "loop seam step / largest step inside: %.3f\n",
                      SeamRoughness(samples));
        text += line;
    }
    text += "  time    rms dB  centroid Hz   <250  250-1k  1k-4k  4k-10k  >10k\n";
    const std::size_t frames = 16;
    for (std::size_t f = 0; f < frames; ++f) {
        // Multiplying before dividing spreads the remainder: 100 samples give slices of 6, 6, 6, 7
        // and so on, with no gaps.
        std::size_t begin = samples.size() * f / frames;
        std::size_t end = samples.size() * (f + 1) / frames;
        Frame frame = Analyse(samples, begin, end);
        std::snprintf(
            line, sizeof line, "%6.3f  %7.1f  %11.0f  %5.0f%% %5.0f%% %5.0f%% %6.0f%% %4.0f%%\n",
            static_cast<double>(begin) / kSampleRate, Decibels(frame.rms), frame.centroid,
            100 * frame.band_share[0], 100 * frame.band_share[1], 100 * frame.band_share[2],
            100 * frame.band_share[3], 100 * frame.band_share[4]);
        text += line;
    }
    return text;
}

}  // namespace soundsynth
