/*
 * Reports wrong use of the engine as an error line and, while trapping is on, aborts the program.
 * Builds without NDEBUG start with trapping on, and a MisuseTrapsOff object suspends it while it
 * lives.
 */
#include "engine/core/misuse.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/core/log.h"

namespace engine {
namespace {

#ifdef NDEBUG
constexpr bool kTrapByDefault = false;
#else
constexpr bool kTrapByDefault = true;
#endif

std::atomic<bool>& Trapping() {
    static std::atomic<bool> trapping{kTrapByDefault};
    return trapping;
}

// Static initialisers run on the thread that starts the program.
const std::thread::id kMainThread = std::this_thread::get_id();

}  // namespace

void ReportMisuse(std::string_view message) {
    Log::Error("misuse: " + std::string(message));
    // Logged first, since nothing after abort would run.
    if (Trapping().load()) std::abort();
}

bool MisuseTraps() {
    return Trapping().load();
}

// The previous value is kept, so guards nest: an inner one saves false and restores false, and the
// outer one brings trapping back.
MisuseTrapsOff::MisuseTrapsOff() : was_(Trapping().exchange(false)) {}
MisuseTrapsOff::~MisuseTrapsOff() {
    Trapping().store(was_);
}

bool OnMainThread() {
    return std::this_thread::get_id() == kMainThread;
}

void RequireMainThread(std::string_view what) {
    if (OnMainThread()) return;
    ReportMisuse(std::string(what) +
                 " was called from a service thread; it runs on the main thread only: post the "
                 "work to the main thread (sdk::MainThreadQueue) and call it from there");
}

}  // namespace engine
