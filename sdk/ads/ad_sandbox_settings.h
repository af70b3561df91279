#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/ads/ad_types.h"
#include "sdk/core/sandbox_flags.h"

namespace sdk {

enum class FillMode { Always, Never, Rate };

// The first `count` loads (or shows) of `kind` fail with `error`; scripts of one kind are used
// up in the order given.
struct ScriptedFailure {
    AdKind kind = AdKind::Interstitial;
    int count = 1;
    AdError error;
};

// How one sandbox ad network behaves. Set in code for tests, or read from the data folder's
// "ads_sandbox.json", whose top-level "max" and "admob" objects hold one network each:
//
//   { "max": { "fill": 0.5, "seed": 7, "loadLatencyMs": 300,
//              "loadFailures": [ { "kind": "interstitial", "count": 3, "code": 204,
//                                  "message": "No fill" } ],
//              "revenue": { "rewarded": { "value": 0.02, "network": "SandboxNet" } },
//              "rewardedSeconds": 5 } }
//
// "fill" is "always", "never" or a fill rate between 0 and 1, drawn from "seed".
struct AdSandboxSettings {
    FillMode fill = FillMode::Always;
    double fillRate = 1.0;
    uint32_t seed = 1;
    int64_t loadLatencyMs = 0;
    int64_t initLatencyMs = 0;
    AdError noFill{204, "No fill"};
    std::vector<ScriptedFailure> loadFailures;
    std::vector<ScriptedFailure> showFailures;
    std::array<AdRevenue, kAdKindCount> revenue = DefaultRevenue();  // by AdKind
    int rewardedSeconds = 5;  // the countdown a rewarded ad must run to earn its reward
    AdReward reward{"reward", 1};
    int64_t bannerRefreshMs = 30000;  // with automatic refresh on

    const AdRevenue& RevenueOf(AdKind kind) const { return revenue[static_cast<int>(kind)]; }
    AdRevenue& RevenueOf(AdKind kind) { return revenue[static_cast<int>(kind)]; }

    static std::array<AdRevenue, kAdKindCount> DefaultRevenue();

    // Reads one network's object; mistakes are logged naming `file` and keep the defaults.
    static AdSandboxSettings FromJson(const nlohmann::json& section, const std::string& path,
                                      const std::string& file);
    // The `network` object ("max" or "admob") of <data folder>/ads_sandbox.json, or the
    // defaults when the file or the object is missing.
    // The run's command-line flags then apply over the file.
    static AdSandboxSettings LoadFromDataFolder(std::string_view network);
    // --offline: nothing fills, with the network's own network error; --ad-fill: the fill.
    static void ApplyFlags(AdSandboxSettings& settings, std::string_view network,
                           const SandboxFlags& flags);
};

}  // namespace sdk
