#pragma once

#include <array>
#include <optional>
#include <random>
#include <vector>

#include "sdk/ads/ad_sandbox_settings.h"

namespace sdk {

// Decides, request by request, whether a sandbox load (or show) succeeds: scripted failures
// first, then the fill mode. A fill rate draws from a generator seeded by the settings, so the
// same requests in the same order always get the same answers.
class FillPlan {
  public:
    explicit FillPlan(const AdSandboxSettings& settings);

    // The failure of the next load of `kind`, or nothing when it fills.
    std::optional<AdError> NextLoad(AdKind kind);
    // The failure of the next show of `kind`, or nothing when it shows.
    std::optional<AdError> NextShow(AdKind kind);

  private:
    static std::optional<AdError> TakeScripted(std::vector<ScriptedFailure>& scripts, AdKind kind);

    FillMode fill_;
    double fillRate_;
    AdError noFill_;
    std::vector<ScriptedFailure> loadScripts_;
    std::vector<ScriptedFailure> showScripts_;
    std::mt19937 random_;
};

}  // namespace sdk
