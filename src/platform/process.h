#pragma once
#include <string>
#include <vector>

namespace platform {

struct ProcessResult {
  bool started = false;
  int exitCode = -1;  // 128 + signal number when killed by a signal
};

// Starts `program` (looked up in `workDir` first, case-insensitively, then
// on PATH) with `args`, working folder `workDir`, no terminal, standard
// input from /dev/null and output discarded; waits for it without a time
// limit, calling KeepAlive() while it waits. started is false when the
// program cannot be found or executed.
ProcessResult RunHiddenAndWait(const std::string& program, const std::vector<std::string>& args,
                               const std::string& workDir);

// Splits a command line into words: blanks separate, double quotes group.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

}  // namespace platform
