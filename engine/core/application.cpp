/*
 * Keeps the app-wide settings and requests in one state object that the static methods read and
 * write. Setters store a value for others to ask for later; a change of the paused state is also
 * passed on at once, and a quit is just a recorded request that the caller has to poll.
 */
#include "engine/core/application.h"

#include <unistd.h>

#include <fstream>

#include "engine/core/world.h"

namespace engine {
namespace {
struct AppState {
    std::filesystem::path dataPath = ".";
    bool headless = true;
    bool reproducible = true;
    bool quit = false;
    bool paused = false;
    int exitCode = 0;
};
// Built on first use, so it can be called while other static objects are still being set up.
AppState& State() {
    static AppState state;
    return state;
}
Listeners<void(bool)>& PauseListeners() {
    static Listeners<void(bool)> listeners;
    return listeners;
}
}  // namespace

const std::filesystem::path& Application::persistentDataPath() {
    return State().dataPath;
}
void Application::SetPersistentDataPath(std::filesystem::path path) {
    State().dataPath = std::move(path);
}
bool Application::isHeadless() {
    return State().headless;
}
void Application::SetHeadless(bool headless) {
    State().headless = headless;
}

bool Application::isReproducible() {
    return State().reproducible;
}
void Application::SetReproducible(bool reproducible) {
    State().reproducible = reproducible;
}

// The new state is stored first, so a listener that calls isPaused already sees it. Listeners hear
// of the change before the world's components do, and still hear of it when there is no current
// world.
void Application::SetPaused(bool paused) {
    if (State().paused == paused) return;
    State().paused = paused;
    PauseListeners().Raise(paused);
    if (World* world = World::CurrentOrNull()) world->SendApplicationPause(paused);
}
Subscription Application::SubscribePauseChanges(std::function<void(bool)> listener) {
    return PauseListeners().Subscribe(std::move(listener));
}
bool Application::isPaused() {
    return State().paused;
}

int64_t Application::residentBytes() {
    // The second number of /proc/self/statm is the resident set, in pages.
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    // For example, 2560 pages of 4096 bytes make 10485760 bytes.
    return resident * sysconf(_SC_PAGESIZE);
}

void Application::Quit(int exitCode) {
    // The first request wins: a failure reported first is not overwritten by a later success.
    if (State().quit) return;
    // After Quit(3), a later Quit(0) leaves the exit code at 3 until ResetQuit clears both fields.
    State().quit = true;
    State().exitCode = exitCode;
}
bool Application::quitRequested() {
    return State().quit;
}
int Application::exitCode() {
    return State().exitCode;
}
void Application::ResetQuit() {
    State().quit = false;
    State().exitCode = 0;
}

}  // namespace engine
