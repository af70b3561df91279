#pragma once

#include <string_view>

namespace engine {

// A call that breaks one of the engine's rules in a way the caller can fix (a main-thread-only
// call from another thread, a reference followed after its object died, a parent that would
// make a cycle). ReportMisuse logs one error line that names the rule and the fix; debug
// builds then stop at it, so the mistake shows with its caller in a debugger or a crash
// report instead of as a quiet oddity later. Release builds log the line and go on.
//
//     if (newParent->IsChildOf(this))
//         return ReportMisuse("SetParent: '" + name + "' would become its own ancestor; ...");
void ReportMisuse(std::string_view message);

// Whether a misuse stops the program: on in debug builds, off in release builds.
bool MisuseTraps();

// Tests that check what a release build does after a misuse switch the trap off while one of
// these lives.
class MisuseTrapsOff {
  public:
    MisuseTrapsOff();
    ~MisuseTrapsOff();
    MisuseTrapsOff(const MisuseTrapsOff&) = delete;
    MisuseTrapsOff& operator=(const MisuseTrapsOff&) = delete;

  private:
    bool was_;
};

// True on the thread that started the program. Main-thread-only calls check it.
bool OnMainThread();
// Reports a misuse when called off the main thread; `what` names the call.
void RequireMainThread(std::string_view what);

}  // namespace engine
