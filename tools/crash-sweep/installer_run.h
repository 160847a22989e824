#pragma once
// One unattended update run of the installer as a child process, killed
// with SIGKILL by its own crash point or after a given time.
#include "sweep_frame.h"

struct TRunSettings : TInstallerSettings {
  double killAfterSeconds = 0;  // 0: never killed from outside
};

struct TRunResult {
  bool killed = false;  // ended by SIGKILL
  int exitCode = -1;    // when it exited by itself
  double seconds = 0;
};

TRunResult RunUnattendedUpdate(const TRunSettings& settings);
