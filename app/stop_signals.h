#pragma once

namespace app {

// SIGTERM and SIGINT (a session's end, Ctrl-C) ask a run to stop after the frame it is in,
// so it leaves the way it does at its time limit: services stopped, preferences flushed.
void CatchStopSignals();
// The signal that asked the run to stop, or 0.
int StopSignal();

}  // namespace app
