#include "install/update_step.h"

#include <exception>

#include "dbupdate/file_lock.h"
#include "dbupdate/update_database.h"
#include "dbupdate/version_check.h"
#include "install/database_swap.h"
#include "install/free_space.h"
#include "install/previous_backup.h"
#include "platform/event_log.h"
#include "platform/files.h"
#include "session/dialogs.h"
#include "session/install_state.h"
#include "session/wizard_ops.h"

namespace {

// The application takes a shared lock on its database; from the first read
// until the new file has its name, it must find the file taken, or a row
// it saves meanwhile would land in what becomes the backup. Refused as the
// update's exclusive opening is when the application has the file.
bool HoldInstalledDatabase(IWizardOps& wizard, DatabaseFileHold& hold) {
  const std::string installed = platform::ResolvePath(InstallState.InstallFolder + "/ZEB.mdb");
  try {
    hold.Acquire(installed);
    platform::LogEvent("installed database held: " + installed);
    return true;
  } catch (const std::exception& e) {
    ShowMessage(e.what());
    wizard.SetBusy(false);
    return false;
  }
}

}  // namespace

bool RunUpdateDatabaseStep(IWizardOps& wizard) {
  DatabaseFileHold installed;
  if (!HoldInstalledDatabase(wizard, installed)) return false;
  try {
    // A database newer than the product is left as it is.
    const bool carryData = CheckDatabaseVersion() == 1;
    RequireSpaceToInstall(carryData ? TDatabaseWork::update : TDatabaseWork::none);
    if (!carryData) return true;
    const bool repeated = IsRepeatedUpdate(InstallState.InstallFolder, InstallState.ProductVersion);
    if (!UpdateDatabase(wizard)) return false;
    ReplaceInstalledDatabase(InstallState.TempFolder + "InstZEB/ZEB.mdb", InstallState.InstallFolder,
                             repeated ? NameForOlderBackup(InstallState.InstallFolder) : std::string());
    return true;
  } catch (const std::exception& e) {
    wizard.AbortWizard(e.what());
    return false;
  }
}
