#include "install/database_recovery.h"

#include "platform/event_log.h"
#include "platform/files.h"

namespace {

void RestoreBackup(const std::string& installFolder) {
  const std::string installed = installFolder + "/ZEB.mdb";
  const std::string backup = installFolder + "/ZEB.BKP";
  if (platform::FileExists(installed) || !platform::FileExists(backup)) return;
  if (platform::RenameFile(backup, installed) && platform::SyncPath(installFolder)) {
    platform::LogEvent("interrupted update: the previous database " + backup + " is " + installed +
                       " again");
  } else {
    platform::LogEvent("interrupted update: the previous database could not be put back from " + backup);
  }
}

// Only once the installed database is in place: until then the new one
// may be all there is.
void RemoveUnfinishedNewDatabase(const std::string& installFolder) {
  const std::string pending = installFolder + "/ZEB.mdb.novo";
  if (platform::FileExists(installFolder + "/ZEB.mdb") && platform::FileExists(pending)) {
    platform::DeleteFile(pending);
  }
}

}  // namespace

void RecoverInterruptedSwap(const std::string& installFolder) {
  if (!platform::DirectoryExists(installFolder)) return;
  RestoreBackup(installFolder);
  RemoveUnfinishedNewDatabase(installFolder);
  platform::RemoveAbandonedCopies(installFolder);
}
