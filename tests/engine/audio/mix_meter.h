#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace testing_support {

// Listens to what the mixer actually sends to the (dummy) device, so a test can tell a
// silent source from a sounding one instead of trusting the volume it asked for.
class MixMeter {
  public:
    MixMeter() { Mix_SetPostMix(&MixMeter::Measure, this); }
    ~MixMeter() { Mix_SetPostMix(nullptr, nullptr); }
    MixMeter(const MixMeter&) = delete;
    MixMeter& operator=(const MixMeter&) = delete;

    // Loudest sample (0..32767) in the next `buffers` mixed buffers; -1 when the mixer stopped
    // mixing (no buffer within a few seconds).
    int PeakOver(int buffers = 4) {
        // Volume and playback changes take the mixer lock, so every buffer counted from here
        // was mixed after them.
        peak_ = 0;
        const int start = mixed_;
        const Uint32 deadline = SDL_GetTicks() + 3000;
        while (mixed_ - start < buffers) {
            if (SDL_TICKS_PASSED(SDL_GetTicks(), deadline)) return -1;
            SDL_Delay(2);
        }
        return peak_;
    }

    // Bytes of sound mixed so far, counted once each buffer is done, and the size of one
    // buffer: how far playback has got, whatever the wall clock says.
    long long bytesMixed() const { return bytes_; }
    int bufferBytes() const { return bufferBytes_; }

  private:
    static void Measure(void* self, Uint8* stream, int len) {
        auto* meter = static_cast<MixMeter*>(self);
        int peak = 0;
        const int samples = len / static_cast<int>(sizeof(Sint16));
        for (int i = 0; i < samples; ++i) {
            Sint16 s;
            std::memcpy(&s, stream + i * sizeof(Sint16), sizeof s);
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        int seen = meter->peak_;
        while (peak > seen && !meter->peak_.compare_exchange_weak(seen, peak)) {
        }
        meter->bufferBytes_ = len;
        meter->bytes_ += len;
        ++meter->mixed_;
    }

    std::atomic<int> peak_{0};
    std::atomic<int> mixed_{0};
    std::atomic<long long> bytes_{0};
    std::atomic<int> bufferBytes_{0};
};

}  // namespace testing_support
