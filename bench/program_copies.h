#pragma once
// The copies of a new installation with a large program file: staging the
// media file and installing the staged one, through the installer's own
// CopyFile, against the same two copies made by cp.
#include <string>

// Best of the trials each.
struct CopyTimes {
  double copyFileSeconds = 0;
  double cpSeconds = 0;
  double cpSyncSeconds = 0;  // cp, then sync of the copy: on disk, as CopyFile leaves it
};

// Writes a program file of `megabytes` MiB in `folder` and times both ways
// `trials` times each, alternating.
CopyTimes TimeProgramCopies(const std::string& folder, int megabytes, int trials);

// A file of incompressible bytes, as a real program file roughly is.
void WriteProgramFile(const std::string& path, int megabytes);
