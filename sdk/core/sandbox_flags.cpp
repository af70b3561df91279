/*
 * Keeps the run's flags in one global without a lock, and checks the fill texts.
 */
#include "sdk/core/sandbox_flags.h"

#include <charconv>

namespace sdk {

namespace {
SandboxFlags g_flags;
}

bool SandboxFlags::IsFill(std::string_view fill) {
    return fill == "always" || fill == "never" || ParseRate(fill);
}

std::optional<double> SandboxFlags::ParseRate(std::string_view fill) {
    double rate = -1;
    const auto [end, error] = std::from_chars(fill.data(), fill.data() + fill.size(), rate);
    // The whole text must be used up, so "0.5x" fails; the negated range test also refuses "nan",
    // which from_chars accepts.
    if (error != std::errc() || end != fill.data() + fill.size() || !(rate >= 0 && rate <= 1))
        return std::nullopt;
    return rate;
}

void SetSandboxFlags(SandboxFlags flags) {
    g_flags = std::move(flags);
}

const SandboxFlags& GetSandboxFlags() {
    return g_flags;
}

}  // namespace sdk
