/*
 * Copies the failure scripts out of the settings and uses them up one request at a time; once no
 * script is left for its kind, a load falls through to the fill mode, while a show simply
 * succeeds.
 */
#include "sdk/ads/fill_plan.h"

namespace sdk {

FillPlan::FillPlan(const AdSandboxSettings& settings)
    : fill_(settings.fill),
      fillRate_(settings.fillRate),
      noFill_(settings.noFill),
      loadScripts_(settings.loadFailures),
      showScripts_(settings.showFailures),
      random_(settings.seed) {}

std::optional<AdError> FillPlan::TakeScripted(std::vector<ScriptedFailure>& scripts, AdKind kind) {
    for (auto& script : scripts) {
        // Spent entries stay in the list at count 0 and are skipped, so scripts of one kind run in
        // list order: counts 2 and 1 give the first error twice, then the second once.
        if (script.kind != kind || script.count <= 0) continue;
        --script.count;
        return script.error;
    }
    return std::nullopt;
}

std::optional<AdError> FillPlan::NextLoad(AdKind kind) {
    // A scripted failure returns before the generator is touched, so it does not shift later
    // draws.
    if (auto scripted = TakeScripted(loadScripts_, kind)) return scripted;
    switch (fill_) {
        case FillMode::Always:
            return std::nullopt;
        case FillMode::Never:
            return noFill_;
        case FillMode::Rate: {
            // 24 bits of the generator's own output: the same on every standard library,
            // unlike the distributions.
            double draw = static_cast<double>(random_() >> 8) / double(1 << 24);
            // The draw lies in [0, 1), so a rate of 1 fills every time and a rate of 0 never does.
            if (draw < fillRate_) return std::nullopt;
            return noFill_;
        }
    }
    return std::nullopt;
}

std::optional<AdError> FillPlan::NextShow(AdKind kind) {
    return TakeScripted(showScripts_, kind);
}

}  // namespace sdk
