#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sdk {

// What the command line says of the sandbox services for the whole run, over their files in
// the data folder. Set once at start, before any service is made.
struct SandboxFlags {
    // Every ad network's fill: "always", "never" or a rate from 0 to 1 (--ad-fill).
    std::optional<std::string> adFill;
    // No network (--offline): ad loads fail with each network's network error, and remote
    // configuration fetches fail, as they would on a phone without a connection.
    bool offline = false;

    // False when `fill` is none of the accepted forms.
    static bool IsFill(std::string_view fill);
    // The rate of a fill given as a number from 0 to 1; nothing for anything else.
    static std::optional<double> ParseRate(std::string_view fill);
};

void SetSandboxFlags(SandboxFlags flags);
const SandboxFlags& GetSandboxFlags();

}  // namespace sdk
