#pragma once
// What both sweeps share: their options, their work folder and main's
// error handling, and the unattended update exec'd in a child process.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct TSweepOptions {
  int operators = 0;
  int timed = 0;
  int points = 0;  // 0: every point of the plan
  std::string work;
  bool verbose = false;
};

using TSweepRun = std::function<int(const TSweepOptions&, const std::filesystem::path& work)>;

// Parses the command line over `defaults` and runs the sweep in its work
// folder (a temporary one, removed afterwards, unless --work names one).
// Exit status 2 with the usage for a command line it cannot use, 1 when
// the sweep itself fails.
int RunSweepProgram(const char* name, const char* usage, const TSweepOptions& defaults, int argc, char** argv,
                    const TSweepRun& run);

std::string ReadBytes(const std::filesystem::path& file);

struct TInstallerSettings {
  std::string installer, media, installFolder, tempFolder, systemFolder, logFile;
  std::string errFile;  // empty: standard error discarded
  // ZEB_CRASH_* variables for the child; empty for a run left alone.
  std::vector<std::pair<std::string, std::string>> crashPoint;
};

// In a forked child: `target` goes to `file`, or to /dev/null when empty.
void Redirect(int target, const std::string& file);

// In a forked child: becomes the unattended update; never returns.
[[noreturn]] void ExecInstaller(const TInstallerSettings& settings);
