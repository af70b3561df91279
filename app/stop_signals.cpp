/*
 * Keeps the last stop signal in a flag for polling.
 */
#include "app/stop_signals.h"

#include <csignal>

namespace app {

namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnStopSignal(int signal) {
    g_signal = signal;
}

}  // namespace

void CatchStopSignals() {
    // No SA_RESTART in the zeroed flags: a blocking call can end with EINTR.
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int StopSignal() {
    return g_signal;
}

}  // namespace app
