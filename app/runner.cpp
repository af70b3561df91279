#include "app/runner.h"

#include "app/first_frame_signal.h"
#include "app/headless_front_end.h"
#include "app/running_stage.h"
#include "app/stop_signals.h"
#include "app/window_front_end.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "engine/assets/asset_paths.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_system.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "game/ads/BannerStrip.h"
#include "game/base/VendorServices.h"
#include "sdk/core/sandbox_flags.h"

namespace app {

namespace fs = std::filesystem;
using engine::Log;

namespace {

constexpr long long kRetryUnsavedFrames = 180;
constexpr size_t kLongestStoreFileName = 512;

// "--scene 3": the build list's fourth scene (an empty name is the first).
bool IsBuildIndex(const std::string& scene) {
    return std::all_of(scene.begin(), scene.end(), [](char c) { return c >= '0' && c <= '9'; });
}

fs::path DefaultDataDir() {
    if (char* path = SDL_GetPrefPath("Quillmoth", "Tidyvale")) {
        fs::path p = path;
        SDL_free(path);
        return p;
    }
    return fs::current_path() / "tidyvale-data";
}

}  // namespace

Runner::Runner(Options options) : options_(std::move(options)) {}

Runner::~Runner() {
    // The service threads post into the game's queues: they stop before anything goes.
    VendorServices::Shutdown();
    world_.reset();  // objects may write preferences while they are destroyed
    engine::Prefs::Use(nullptr);
}

void Runner::ConfigureLog() {
    Log::SetOutputEnabled(true);
    Log::SetOutputToStdout(options_.log);
    Log::SetOutputMinimumLevel(options_.log ? engine::LogLevel::Info : engine::LogLevel::Warning);
}

bool Runner::PrepareDataDir() {
    fs::path dir = options_.dataDir.empty() ? DefaultDataDir() : fs::path(options_.dataDir);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        Log::Error("Cannot use the data folder " + dir.string() + ": " + ec.message());
        return false;
    }
    // SQLite takes file names up to 512 bytes; its journal files add a suffix to ours.
    const size_t longest = (dir / "analytics.db-journal").string().size();
    if (longest >= kLongestStoreFileName) {
        Log::Error("The data folder " + dir.string() + " is too long a path (" +
                   std::to_string(longest) + " characters with its file names; at most " +
                   std::to_string(kLongestStoreFileName - 1) +
                   " work); choose a shorter --data-dir");
        if (!options_.dataDir.empty()) setupExit_ = kExitBadCommandLine;
        return false;
    }
    engine::Application::SetPersistentDataPath(dir);
    // Opening the player's file (creating it syncs the disk several times) runs beside the
    // front end and the first scene's loading; the first use of a preference waits for it.
    // A first start has neither the file nor a journal that could fill it: nothing is stored,
    // so reads need not wait for the file to be made, only writes do.
    const fs::path file = dir / "prefs.db";
    const auto missing = [](const fs::path& path) {
        std::error_code unreadable;  // a file that cannot be looked at may still be there
        return fs::symlink_status(path, unreadable).type() == fs::file_type::not_found;
    };
    const bool fileIsNew = missing(file) && missing(fs::path(file).concat("-wal"));
    prefsOpening_ =
        std::async(std::launch::async, [file] { return engine::PrefsStore::Open(file); });
    engine::Prefs::UseOnceOpen([this] { return prefs(); }, fileIsNew);
    return true;
}

engine::PrefsStore* Runner::prefs() {
    if (prefsOpening_.valid()) prefs_ = prefsOpening_.get();
    return prefs_.get();
}

void Runner::ConfigureDevice() {
    engine::DeviceProfile profile = engine::Device::FromSystem();
    if (!options_.device.empty() && !engine::Device::ApplyScreenOption(profile, options_.device))
        Log::Error("--device: '" + options_.device +
                   "' is not phone, tablet or WxH; using 1080x1920");
    if (options_.memoryMB > 0) profile.totalMemoryMB = options_.memoryMB;
    if (options_.offline) profile.reachability = engine::Reachability::NotReachable;
    engine::Device::SetProfile(profile);
    // The banner's strip stays clear of play for the whole run.
    BannerStrip::Reserve();
    // The vendor stand-ins read these when they are made, in the splash scene.
    sdk::SandboxFlags flags;
    if (!options_.adFill.empty()) flags.adFill = options_.adFill;
    flags.offline = options_.offline;
    sdk::SetSandboxFlags(std::move(flags));
}

void Runner::ChooseFirstScene() {
    const auto& list = engine::SceneManager::Get().buildList();
    const auto fromList = [&](int index) {
        firstScene_ = {index, index >= 0 && index < static_cast<int>(list.size())
                                  ? list[static_cast<size_t>(index)]
                                  : std::string()};
    };
    // A build index, a scene of the build list by its name ("Gallery" for "scenes/Gallery"),
    // or any template by resource name.
    const std::string& wanted = options_.scene;
    if (wanted.empty()) {
        fromList(0);
    } else if (IsBuildIndex(wanted)) {
        fromList(wanted.size() < 9 ? std::stoi(wanted) : -1);
    } else {
        firstScene_ = {-1, wanted};
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string& name = list[i];
            if (name == wanted || (name.size() > wanted.size() && name.ends_with(wanted) &&
                                   name[name.size() - wanted.size() - 1] == '/')) {
                fromList(static_cast<int>(i));
                break;
            }
        }
    }
    // Loading the template starts its pictures decoding on the background threads, while
    // the window or the offscreen surface is made.
    if (firstScene_.buildIndex >= 0 && !firstScene_.templateName.empty())
        firstTemplate_ = engine::Resources::Load(firstScene_.templateName);
}

void Runner::StartFirstScene() {
    engine::SceneManager& scenes = engine::SceneManager::Get();
    const std::string& wanted = options_.scene;
    const bool byIndex = IsBuildIndex(wanted);
    const std::string failed = wanted.empty() ? "Scene 0 could not be started; the game has "
                                                "nothing to show"
                               : byIndex      ? "The scene " + wanted + " could not be started"
                                              : "The scene '" + wanted + "' could not be started";
    const bool started = firstScene_.buildIndex >= 0 || byIndex
                             ? scenes.LoadSceneImmediate(firstScene_.buildIndex)
                             : engine::Instantiate(firstScene_.templateName) != nullptr;
    if (!started) Log::Error(failed);
    firstTemplate_.reset();  // the scene holds what it needs
}

void Runner::PrepareScreenshots() {
    ScreenshotSchedule schedule(options_.screenshotEvery, options_.screenshotAt);
    if (options_.screenshotDir.empty()) {
        if (!schedule.empty()) Log::Error("Screenshots need --screenshot-dir; none will be taken");
        return;
    }
    if (schedule.empty()) return;
    screenshots_ = std::make_unique<ScreenshotTaker>(options_.screenshotDir, std::move(schedule));
    screenshots_->Prepare();
}

bool Runner::StartRecording() {
    if (options_.recordFile.empty()) return true;
    std::string error;
    recorder_ = engine::InputRecorder::Open(
        options_.recordFile,
        "A Tidyvale window session, recorded with --record. Replay it from a copy of the data\n"
        "folder as it was when the session began; the command is at the end.",
        error);
    if (!recorder_) Log::Error(error);
    return recorder_ != nullptr;
}

bool Runner::StopRecording() {
    if (!recorder_) return true;
    const engine::Clock& clock = world_->clock();
    char ended[96];
    std::snprintf(ended, sizeof ended, "Ended after frame %lld, at %.3f s of game time.",
                  static_cast<long long>(clock.frameCount), clock.unscaledTime);
    std::string error;
    const bool whole = recorder_->Close(
        std::string(ended) + "\nReplay: tidyvale --headless --input " +
            ShellWord(options_.recordFile) + " --frames " + std::to_string(clock.frameCount) +
            " --data-dir COPY" + ReplayArguments(options_),
        error);
    recorder_.reset();
    if (!whole) Log::Error(error);
    return whole;
}

bool Runner::Setup() {
    ConfigureLog();
    engine::Application::SetHeadless(options_.headless);
    // A recorded session keeps the replay's clock, or its recording would replay another game.
    const bool recording = !options_.recordFile.empty();
    engine::Application::SetReproducible(options_.headless || recording);
    engine::Application::ResetQuit();
    if (!options_.assetsDir.empty()) {
        auto roots = engine::AssetPaths::Roots();
        roots.insert(roots.begin(), options_.assetsDir);
        engine::AssetPaths::SetRoots(roots);
    }
    if (!PrepareDataDir()) return false;
    ConfigureDevice();
    if (!options_.inputFile.empty()) {
        std::string error;
        hasScript_ = script_.LoadFile(options_.inputFile, error);
        if (!hasScript_) {
            Log::Error("--input: " + error);
            setupExit_ = kExitBadCommandLine;
            return false;
        }
    }
    world_ = std::make_unique<engine::World>();
    ChooseFirstScene();
    if (options_.headless) {
        frontEnd_ = std::make_unique<HeadlessFrontEnd>();
    } else {
        // The sound device is probed while the window and the first scene are made.
        engine::AudioSystem::Get().OpenInBackground();
        frontEnd_ = std::make_unique<WindowFrontEnd>(recording ? HeadlessFrontEnd::kFrameDelta : 0);
    }
    if (!frontEnd_->Open()) {
        if (!options_.headless) setupExit_ = kExitNoWindow;
        return false;
    }
    PrepareScreenshots();
    if (!options_.frameStatsFile.empty()) {
        std::string error;
        frameStats_ = FrameStats::Open(options_.frameStatsFile, error);
        if (!frameStats_) {
            Log::Error(error);
            return false;
        }
    }
    if (!StartRecording()) return false;
    world_->Service<engine::Renderer>().SetTarget(frontEnd_->target());
    StartFirstScene();
    if (options_.autoplay)
        autoplay_ = std::make_unique<Autoplay>(
            *world_, Autoplay::Limits{options_.stopAfterStages, options_.stopAtLevel});
    return true;
}

void Runner::Frame() {
    using SteadyClock = std::chrono::steady_clock;
    const auto micros = [](SteadyClock::duration d) {
        return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
    };
    const SteadyClock::time_point frameStart = SteadyClock::now();
    engine::InputSystem& input = world_->Service<engine::InputSystem>();
    if (!frontEnd_->PumpEvents(input)) {
        closed_ = true;
        return;
    }
    double dt = frontEnd_->NextFrameDelta();
    if (options_.headless && !options_.drawEveryFrame) {
        // Nobody sees a headless frame unless it is saved, and software drawing at the
        // screen's full size costs more than the rest of the frame: draw only those.
        const bool shot =
            screenshots_ && screenshots_->WantsFrame(world_->clock().unscaledTime + dt);
        world_->Service<engine::Renderer>().SetTarget(shot ? frontEnd_->target() : nullptr);
    }
    if (hasScript_) script_.Feed(input, world_->clock().unscaledTime + dt);
    if (recorder_)
        recorder_->Frame(world_->clock().unscaledTime, world_->clock().unscaledTime + dt,
                         input.queued());
    const SteadyClock::time_point tickStart = SteadyClock::now();
    world_->Tick(dt);
    const SteadyClock::time_point botStart = SteadyClock::now();
    if (autoplay_) autoplay_->Step();
    const SteadyClock::time_point botEnd = SteadyClock::now();
    if (screenshots_) screenshots_->AfterFrame(world_->clock().unscaledTime, frontEnd_->target());
    frontEnd_->Present();
    SayFirstFrameShown();
    if (frameStats_)
        frameStats_->Record(world_->clock().frameCount, micros(botStart - tickStart),
                            autoplay_ ? micros(botEnd - botStart) : 0,
                            micros(SteadyClock::now() - frameStart), RunningStageName(*world_));
    // Writes a full disk refused are tried again every couple of seconds, not only at the
    // next write: the player's progress is on disk soon after space comes back.
    if (prefs_ && prefs_->HasUnsaved() && world_->clock().frameCount % kRetryUnsavedFrames == 0)
        prefs_->RetryUnsaved();
}

bool Runner::ShouldStop() const {
    if (closed_ || engine::Application::quitRequested() || StopSignal()) return true;
    const engine::Clock& clock = world_->clock();
    if (options_.frames >= 0 && clock.frameCount >= options_.frames) return true;
    if (options_.seconds >= 0 && clock.unscaledTime + 1e-9 >= options_.seconds) return true;
    return false;
}

bool Runner::Finish() {
    if (engine::PrefsStore* store = prefs()) store->Flush();
    bool written = !frameStats_ || frameStats_->Close();
    if (!StopRecording()) written = false;
    return written;
}

int Runner::Run() {
    CatchStopSignals();
    if (!Setup()) return setupExit_;
    while (!ShouldStop()) Frame();
    if (!Finish()) return 1;
    if (int signal = StopSignal()) {
        Log::Warning(std::string("Stopped by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") +
                     " after frame " + std::to_string(world_->clock().frameCount) +
                     "; everything written is stored");
        return 128 + signal;
    }
    return engine::Application::quitRequested() ? engine::Application::exitCode() : 0;
}

}  // namespace app
