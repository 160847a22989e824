#pragma once
// The processes the concurrency sweep starts: installers, which it can
// freeze and resume, and the application saving one row.
#include <sys/types.h>

#include <string>

#include "sweep_frame.h"

// The unattended update, started and not waited for.
pid_t StartUnattendedUpdate(const TInstallerSettings& settings);

// Waits until the child stops (true) or ends (false).
bool WaitStopped(pid_t child);

// Waits for the end of the child: its exit status, -1 when a signal ended
// it or it is still running after `seconds` (then it is killed).
int WaitExit(pid_t child, double seconds);

// True when the child has ended; its exit status goes to `status`.
bool Ended(pid_t child, int& status);

// The application: the zeb-db tool, which takes the application's shared
// lock, saves one row. True when it was saved.
bool ApplicationSaves(const std::string& database, const std::string& sql);
