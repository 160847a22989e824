/*
 * Reads the frame log as whitespace-separated microsecond stamps, keeping a frame count and the
 * longest gap between consecutive frames.
 */
#include "frame_log.h"

#include <fstream>

FramePauses ReadFrameLog(const std::string& path) {
  std::ifstream in(path);
  FramePauses pauses;
  long long first = 0, previous = 0, stamp = 0;
  while (in >> stamp) {
    if (pauses.frames == 0) {
      first = stamp;
    } else if (static_cast<double>(stamp - previous) / 1000.0 > pauses.longestMs) {
      pauses.longestMs = static_cast<double>(stamp - previous) / 1000.0;
      pauses.longestAtS = static_cast<double>(previous - first) / 1e6;
    }
    previous = stamp;
    ++pauses.frames;
  }
  return pauses;
}
