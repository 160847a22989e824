#include "shell/single_installation.h"

#include <cstdio>

#include "platform/event_log.h"
#include "platform/folder_lock.h"
#include "shell/command_line.h"
#include "shell/dialogs.h"

namespace {

std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

void LogRefusal(const std::string& logFile) {
  if (logFile.empty() || !platform::OpenEventLog(logFile)) return;
  platform::LogEvent("InstalaZEB not started: another installation is running");
  platform::CloseEventLog();
}

}  // namespace

int RefuseSecondInstallation(platform::FolderLock& lock, const std::string& tempFolder,
                             const TCommandLine& commandLine) {
  switch (lock.Lock(tempFolder)) {
    case platform::FolderLockResult::locked:
      return -1;
    case platform::FolderLockResult::unavailable:
      // Staging creates the folder or reports why it cannot.
      std::fprintf(stderr, "Aviso: a pasta temporária %s não pôde ser aberta.\n", tempFolder.c_str());
      return -1;
    case platform::FolderLockResult::heldElsewhere:
      break;
  }
  LogRefusal(commandLine.logFile);
  if (commandLine.action == TProgramAction::unattended) {
    std::fprintf(stderr, "Error: %s\n", OneLine(kInstallationRunningText).c_str());
    return 1;
  }
  MessageDlg(kInstallationRunningText, TMsgDlgType::mtError, mbOK);
  return 0;
}
