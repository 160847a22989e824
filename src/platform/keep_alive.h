#pragma once
// Long work runs on the GUI thread, as the installer always did; it calls
// KeepAlive() often so the window can repaint and the copy animation can
// move without the user's input being processed.
//
// The contract. The hook runs in the middle of whatever called KeepAlive():
// a file copy, a wait for a child process, or a database engine call, where
// it runs from the engine's own page reads and writes, with a statement half
// done and the connection opened without the engine's mutex. The shell's
// hook processes every pending event except user input: paints, timers and
// queued calls, whoever posted them and whenever. So any slot that can run
// then must not touch the database: the database layer refuses (throws
// EDatabaseError) every call made while the hook runs, rather than re-enter
// a running statement. A nested KeepAlive() does nothing.
#include <functional>

namespace platform {

// The shell installs the hook (process paint and timer events only).
void SetKeepAliveHook(std::function<void()> hook);

// Cheap to call in hot loops: runs the hook at most every few milliseconds.
void KeepAlive();

// Whether the hook is running now (for the database layer's refusal).
bool KeepAliveHookRunning();

}  // namespace platform
