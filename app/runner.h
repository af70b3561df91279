#pragma once

#include <future>
#include <memory>

#include "app/autoplay.h"
#include "app/frame_stats.h"
#include "app/front_end.h"
#include "app/options.h"
#include "app/screenshots.h"
#include "engine/assets/resources.h"
#include "engine/core/world.h"
#include "engine/input/input_recorder.h"
#include "engine/input/scripted_input.h"
#include "engine/prefs/prefs_store.h"

namespace app {

// Sets up the player's files, the device, the front end (a window, or an offscreen surface
// when headless), the world and the first scene, then runs frames until a limit, a quit
// request or the window closes.
class Runner {
  public:
    explicit Runner(Options options);
    ~Runner();

    // What Run returns when the scripted input cannot be used, and when no window can be
    // shown (scripts/play then plays headless).
    static constexpr int kExitBadCommandLine = 2;
    static constexpr int kExitNoWindow = 3;

    // Returns the process exit code: 128 + the signal when SIGTERM or SIGINT stopped it.
    int Run();

    // Separate steps, for tests that drive frames themselves.
    bool Setup();
    void Frame();
    bool ShouldStop() const;
    // What a run does once it stops: unsaved preferences, frame stats and the recording go
    // to disk. False (logged) when a file could not be written.
    bool Finish();
    engine::World& world() { return *world_; }
    FrontEnd& frontEnd() { return *frontEnd_; }

  private:
    void ConfigureLog();
    bool PrepareDataDir();
    // The player's preferences, once their file is open (waits for it the first time).
    engine::PrefsStore* prefs();
    void ConfigureDevice();
    // Picks the scene the run starts with and loads its template; StartFirstScene shows it.
    void ChooseFirstScene();
    void StartFirstScene();
    void PrepareScreenshots();
    bool StartRecording();
    bool StopRecording();

    Options options_;
    std::future<std::unique_ptr<engine::PrefsStore>> prefsOpening_;
    std::unique_ptr<engine::PrefsStore> prefs_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<FrontEnd> frontEnd_;
    struct FirstScene {
        int buildIndex = -1;       // -1: a template that is not in the build list
        std::string templateName;  // empty: no such scene
    } firstScene_;
    engine::TemplatePtr firstTemplate_;  // held until the scene is made from it
    std::unique_ptr<ScreenshotTaker> screenshots_;
    std::unique_ptr<Autoplay> autoplay_;
    std::unique_ptr<FrameStats> frameStats_;
    std::unique_ptr<engine::InputRecorder> recorder_;
    engine::ScriptedInput script_;
    bool hasScript_ = false;
    bool closed_ = false;
    int setupExit_ = 1;  // what Run returns when Setup fails
};

}  // namespace app
