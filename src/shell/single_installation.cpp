#include "shell/single_installation.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/event_log.h"
#include "platform/files.h"
#include "platform/folder_lock.h"
#include "session/dialogs.h"
#include "shell/command_line.h"

namespace {

void LogRefusal(const std::string& logFile, const std::string& reason) {
  if (logFile.empty() || !platform::OpenEventLog(logFile)) return;
  platform::LogEvent("InstalaZEB not started: " + reason);
  platform::CloseEventLog();
}

int Refuse(const TCommandLine& commandLine, const std::string& message, const std::string& reason) {
  LogRefusal(commandLine.logFile, reason);
  if (commandLine.action == TProgramAction::unattended) {
    std::fprintf(stderr, "Error: %s\n", platform::OneLine(message).c_str());
    return 1;
  }
  MessageDlg(message, TMsgDlgType::mtError, mbOK);
  return 0;
}

// A temporary folder that does not exist yet is made, private to this
// user: without it there would be no lock, and two runs could share one
// staging folder.
void MakeMissingFolder(const std::string& folder) {
  if (platform::DirectoryExists(folder)) return;
  const size_t slash = folder.find_last_of('/');
  if (slash != std::string::npos && slash > 0) platform::ForceDirectories(folder.substr(0, slash));
  mkdir(folder.c_str(), 0700);
}

}  // namespace

int RefuseSecondInstallation(platform::FolderLock& lock, const std::string& tempFolder,
                             const TCommandLine& commandLine) {
  // The very folder staging resolves to, so that two spellings of it meet
  // the same lock.
  const std::string folder = platform::WithoutTrailingSlashes(platform::ResolvePath(tempFolder));
  MakeMissingFolder(folder);
  switch (lock.Lock(folder)) {
    case platform::FolderLockResult::locked:
      return -1;
    case platform::FolderLockResult::unavailable:
      return Refuse(commandLine,
                    "A pasta temporária " + folder +
                        " não pôde ser criada nem aberta.\rIndique outra pasta temporária (variável TMPDIR).",
                    "the temporary folder " + folder + " cannot be used");
    case platform::FolderLockResult::heldElsewhere:
      break;
  }
  return Refuse(commandLine, kInstallationRunningText, "another installation is running");
}
