#pragma once
// The copies of a new installation with a large program file: staging the
// media file and installing the staged one, through the installer's own
// CopyFile, against the same two copies made by cp.
#include <string>

struct CopyTimes {
  double copyFileSeconds = 0;  // best of the trials
  double cpSeconds = 0;        // best of the trials
};

// Writes a program file of `megabytes` MiB in `folder` and times both ways
// `trials` times each, alternating.
CopyTimes TimeProgramCopies(const std::string& folder, int megabytes, int trials);

// A file of incompressible bytes, as a real program file roughly is.
void WriteProgramFile(const std::string& path, int megabytes);
