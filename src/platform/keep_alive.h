#pragma once
// Long work runs on the GUI thread, as the installer always did; it calls
// KeepAlive() often so the window can repaint and the copy animation can
// move without the user's input being processed.
#include <functional>

namespace platform {

// The shell installs the hook (process paint and timer events only).
void SetKeepAliveHook(std::function<void()> hook);

// Cheap to call in hot loops: runs the hook at most every few milliseconds.
void KeepAlive();

}  // namespace platform
