#include "install/update_step.h"

#include <exception>

#include "dbupdate/update_database.h"
#include "dbupdate/version_check.h"
#include "install/database_swap.h"
#include "install/free_space.h"
#include "shell/install_state.h"
#include "shell/wizard_ops.h"

bool RunUpdateDatabaseStep(IWizardOps& wizard) {
  try {
    // A database newer than the product is left as it is.
    if (CheckDatabaseVersion() != 1) return true;
    RequireSpaceForUpdate();
    if (!UpdateDatabase(wizard)) return false;
    ReplaceInstalledDatabase(InstallState.TempFolder + "InstZEB/ZEB.mdb", InstallState.InstallFolder);
    return true;
  } catch (const std::exception& e) {
    wizard.AbortWizard(e.what());
    return false;
  }
}
