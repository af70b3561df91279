#pragma once

#include <memory>

#include "app/options.h"
#include "engine/core/world.h"
#include "engine/input/scripted_input.h"
#include "engine/prefs/prefs_store.h"

namespace app {

// A way of showing frames and taking real input: the desktop window, or nothing (headless).
class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // Takes platform events into the input system; false when the player closed the game.
    virtual bool PumpEvents(engine::InputSystem& input) = 0;
    // Seconds since the previous frame (real for a window, fixed for headless runs).
    virtual double NextFrameDelta() = 0;
    virtual void Present() {}
};

// Sets up the player's files, the device, the world and the first scene, then runs frames
// until a limit, a quit request or the window closes.
class Runner {
public:
    explicit Runner(Options options);
    ~Runner();

    // Returns the process exit code.
    int Run();

    // Separate steps, for tests that drive frames themselves.
    bool Setup();
    void Frame();
    bool ShouldStop() const;
    engine::World& world() { return *world_; }

private:
    void ConfigureLog();
    bool PrepareDataDir();
    void ConfigureDevice();
    void StartFirstScene();

    Options options_;
    std::unique_ptr<engine::PrefsStore> prefs_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<FrontEnd> frontEnd_;
    engine::ScriptedInput script_;
    bool hasScript_ = false;
    bool closed_ = false;
};

}  // namespace app
