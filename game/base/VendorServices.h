#pragma once

#include <memory>

#include "sdk/config/service_config.h"
#include "sdk/core/sdk_clock.h"
#include "sdk/sandbox_services.h"

// The vendor service clients of this run and the configuration they were made from, created
// once, on first use, on the main thread. Headless runs put the services on a clock that
// follows the game's virtual time, so their delays land on the same frames every run.
class VendorServices {
  public:
    VendorServices() = delete;

    static sdk::SandboxServices& Get();
    static const sdk::ServiceConfig& Config();

    // The clock the services run on: one following the game in headless runs, else null
    // (the system clock).
    static std::shared_ptr<sdk::SdkClock> Clock();

    // Moves the services' clock to the game's unscaled time, when it follows the game.
    static void FollowGameTime(double unscaledSeconds);

    // Stops the services' threads; the app calls it first at exit, while the game and the
    // queues the threads post into still exist. The services stay (their calls are dropped)
    // until the process ends.
    static void Shutdown();

    // Tests set their own services (and clock); null returns to the lazily made ones.
    static void UseForTests(sdk::SandboxServices* services, sdk::ManualClock* clock = nullptr);
};
