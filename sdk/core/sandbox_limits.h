#pragma once

#include <cstdint>
#include <limits>

namespace sdk {

// The ranges the sandbox files' numbers are held to. A value outside is refused with a line
// naming the file and the setting, and the default stays: no delay or count taken from a file
// can overflow the clock arithmetic or flood the journal.
inline constexpr int64_t kMaxSandboxLatencyMs = 3'600'000;  // an hour
inline constexpr int64_t kMaxThrottleSeconds = 7 * 24 * 3600;
inline constexpr int64_t kMaxScriptedCount = 1'000'000;
inline constexpr int64_t kMaxRewardedSeconds = 3600;
// A banner refreshes no faster than every 10 s (the real networks' floor) and at least hourly.
inline constexpr int64_t kMinBannerRefreshSeconds = 10;
inline constexpr int64_t kMaxBannerRefreshSeconds = 3600;
inline constexpr double kMaxRevenuePerAd = 1000.0;
inline constexpr double kMaxRewardAmount = 1e9;
inline constexpr int64_t kMinErrorCode = std::numeric_limits<int32_t>::min();
inline constexpr int64_t kMaxErrorCode = std::numeric_limits<int32_t>::max();
inline constexpr int64_t kMaxSeed = std::numeric_limits<uint32_t>::max();

}  // namespace sdk
