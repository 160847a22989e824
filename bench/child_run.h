#pragma once
// A program run as a child process, timed, with its peak resident memory.
#include <string>
#include <utility>
#include <vector>

struct ChildRun {
  int exitStatus = -1;  // -1 when it did not exit normally
  double seconds = 0;
  double cpuSeconds = 0;  // user and system time of the child
  long peakRssKb = 0;     // ru_maxrss of the child alone
};

struct ChildCommand {
  std::string program;
  std::vector<std::string> arguments;
  std::string folder;                                            // the child's current folder
  std::vector<std::pair<std::string, std::string>> environment;  // set on top of ours
  std::string outputFile;                                        // standard output and error
};

ChildRun RunChild(const ChildCommand& command);
