#pragma once
// Fault injection for the crash and concurrency sweeps (tools/crash-sweep,
// tools/concurrency-sweep). Inert unless ZEB_CRASH_AT is set; then the
// process kills itself with SIGKILL, as a power cut or an impatient user
// would, at a chosen point:
//   ZEB_CRASH_AT=TEXT          at the first event whose log line contains TEXT
//   ZEB_CRASH_OCCURRENCE=N     at the N-th such event instead (default 1)
//   ZEB_CRASH_AFTER=N          N calls of KeepAlive() after that event, which
//                              lands in the middle of a long copy or transfer
//   ZEB_CRASH_SIGNAL=STOP      freezes the process there with SIGSTOP instead,
//                              once; it goes on when it gets SIGCONT
// Events count whether or not a log is open.
#include <string>

namespace platform {

// Called with the text of every event (LogEvent).
void CrashPointEvent(const std::string& text);
// Called by every KeepAlive().
void CrashPointTick();

}  // namespace platform
