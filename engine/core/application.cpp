#include "engine/core/application.h"

#include "engine/core/world.h"

namespace engine {
namespace {
struct AppState {
    std::filesystem::path dataPath = ".";
    bool headless = true;
    bool quit = false;
    bool paused = false;
    int exitCode = 0;
};
AppState& State() {
    static AppState state;
    return state;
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

void Application::SetPaused(bool paused) {
    if (State().paused == paused) return;
    State().paused = paused;
    if (World* world = World::CurrentOrNull()) world->SendApplicationPause(paused);
}
bool Application::isPaused() {
    return State().paused;
}

void Application::Quit(int exitCode) {
    // The first request wins: a failure reported first is not overwritten by a later success.
    if (State().quit) return;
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
