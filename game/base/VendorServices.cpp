/*
 * Keeps one lazily filled set of services, configuration and clock in a function-local static,
 * with slots that let tests put their own services in front. Get builds the services from Config
 * and adds a manual clock when the application runs reproducibly; FollowGameTime then drives that
 * clock.
 */
#include "game/base/VendorServices.h"

#include <cmath>
#include <optional>

#include "engine/core/application.h"

namespace {

struct Owned {
    std::optional<sdk::ServiceConfig> config;
    std::shared_ptr<sdk::ManualClock> clock;  // headless only
    std::optional<sdk::SandboxServices> services;
    sdk::SandboxServices* testServices = nullptr;
    sdk::ManualClock* testClock = nullptr;
};

Owned& State() {
    static Owned owned;
    return owned;
}

}  // namespace

const sdk::ServiceConfig& VendorServices::Config() {
    Owned& s = State();
    if (!s.config) s.config = sdk::ServiceConfig::Load();
    return *s.config;
}

sdk::SandboxServices& VendorServices::Get() {
    Owned& s = State();
    if (s.testServices) return *s.testServices;
    if (!s.services) {
        sdk::SandboxOptions options;
        if (engine::Application::isReproducible()) {
            s.clock = std::make_shared<sdk::ManualClock>();
            options.clock = s.clock;
        }
        s.services.emplace(sdk::SandboxServices::Create(Config(), options));
    }
    return *s.services;
}

std::shared_ptr<sdk::SdkClock> VendorServices::Clock() {
    // Called for its side effect: the manual clock is made together with the services, so before
    // the first Get there would be none to return.
    Get();
    return State().clock;
}

void VendorServices::FollowGameTime(double unscaledSeconds) {
    Owned& s = State();
    sdk::ManualClock* clock = s.testServices ? s.testClock : s.clock.get();
    // Seconds become whole milliseconds by rounding, so 0.0166 s sets 17 ms.
    if (clock) clock->SetNowMs(static_cast<int64_t>(std::llround(unscaledSeconds * 1000.0)));
}

void VendorServices::Shutdown() {
    Owned& s = State();
    // Looks at the slot directly rather than through Get, so exiting does not create services just
    // to stop them.
    if (s.services) s.services->Shutdown();
}

void VendorServices::UseForTests(sdk::SandboxServices* services, sdk::ManualClock* clock) {
    State().testServices = services;
    State().testClock = clock;
}
