#pragma once
// The installer's own options. Arguments that do not begin with "--" are
// left to Qt (-platform and the like).
#include <string>
#include <vector>

enum class TProgramAction { wizard, unattended, help, version, usageError };

struct TCommandLine {
  TProgramAction action = TProgramAction::wizard;
  int installType = 0;  // as tpinstal: 0 new installation, 1 update
  std::string folder;
  std::string logFile;  // empty: no log
  std::string error;    // what was wrong, for usageError
};

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);
TCommandLine ParseCommandLine(int argc, char** argv);

std::string UsageLine();
std::string HelpText();
std::string VersionText();

// Prints help, version or the usage error. Returns the exit status for
// those actions, or -1 when the installer itself is to run.
int AnswerWithoutRunning(const TCommandLine& commandLine);
