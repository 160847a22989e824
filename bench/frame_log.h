#pragma once
// The frame log written by the copy animation under ZEB_FRAME_LOG: one
// steady-clock time in microseconds per frame painted while it plays.
#include <string>

struct FramePauses {
  long frames = 0;
  double longestMs = 0;   // the longest gap between two frames
  double longestAtS = 0;  // when that gap began, in seconds from the first frame
};

// No frames when the file is missing or empty.
FramePauses ReadFrameLog(const std::string& path);
