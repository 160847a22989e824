#pragma once
// What the command line asks for, once the wizard form exists: the wizard's
// own event loop, or the unattended run; with the event log if asked.
#include <functional>

struct TCommandLine;
class TfrmInstala;

// Before the application object exists: an unattended run has no window on
// screen.
void PrepareSession(const TCommandLine& commandLine);

// Returns the exit status: always 0 for the wizard, as it always was; for the
// unattended run 0 when the installation completed and the wizard closed, 1
// when it ended any other way.
int RunSession(const TCommandLine& commandLine, TfrmInstala& form, const std::function<void()>& runEventLoop);
