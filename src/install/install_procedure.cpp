/*
 * Runs one installation, from the folder checks to the completion message. Each step returns false
 * after it has told the user, so the first false ends the run. The folder is locked and any
 * interrupted swap is undone before the folder is checked against the type, so a ZEB.mdb that was
 * put back counts. Staging copies the product files and, for a new installation, the data-access
 * runtime. Then come the database, the program and the library, and the staging folders are
 * emptied only after all of these succeed.
 */
#include "install/install_procedure.h"

#include "install/database_recovery.h"
#include "install/free_space.h"
#include "install/install_steps.h"
#include "install/installation_lock.h"
#include "install/runtime_setup.h"
#include "install/staging_overlap.h"
#include "install/update_step.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "session/dialogs.h"
#include "session/install_state.h"
#include "session/wizard_ops.h"

namespace {

bool InstallDatabase(IWizardOps& wizard, bool newInstallation) {
  // An update carries the user's data; a new installation first checks the space needed for the
  // installed files.
  if (!newInstallation) return RunUpdateDatabaseStep(wizard);
  return InstalledFilesFit(wizard) && InstallNewDatabase(wizard);
}

void ReportCompletion() {
  MessageDlg("Instalação concluída!\rReinicialize seu computador para executar o sistema.",
             TMsgDlgType::mtInformation, mbOK);
}

// The product files, the data-access runtime of a new installation, the
// database, the program and the library.
bool StageAndInstall(IWizardOps& wizard, bool newInstallation) {
  if (!EnterSourceFolder(wizard)) return false;
  // A media without the library installs none; a copy left from an earlier
  // run must not take its place.
  const bool libraryShipped = platform::FileExists("midas.dl_");
  if (!StagedFilesFit(wizard, newInstallation, libraryShipped) || !EnterProductStaging(wizard) ||
      !StageProductFiles(wizard, libraryShipped)) {
    return false;
  }
  if (newInstallation && !SetupDataAccessRuntime(wizard)) return false;
  wizard.Repaint();
  if (!ReturnToProductStaging(wizard)) return false;
  return InstallDatabase(wizard, newInstallation) && InstallProgram(wizard) &&
         InstallLibrary(wizard, libraryShipped);
}

}  // namespace

bool RunInstallProcedure(IWizardOps& wizard) {
  InstallState.InstallFolder = wizard.InstallFolderText();
  if (!InstallFolderApartFromStaging(wizard, InstallState.InstallFolder)) return false;
  if (!ConfirmInstallation()) return false;
  if (!LockInstallationFolder(wizard, InstallState.InstallFolder)) return false;
  if (!RecoverInterruptedSwap(wizard, InstallState.InstallFolder)) return false;
  if (!InstallFolderFitsType(wizard)) return false;
  wizard.ShowInstallingMessage();
  // Set before staging because RequireSpaceToInstall counts the library's space in this folder.
  InstallState.SystemFolder = platform::GetSystemFolder();
  wizard.SetBusy(true);
  const bool newInstallation = wizard.InstallType() == 0;
  if (!StageAndInstall(wizard, newInstallation)) return false;
  // Reached only on success; a run that failed earlier leaves the staging folders in place.
  CleanUpStaging(newInstallation);
  wizard.SetBusy(false);
  ReportCompletion();
  const std::string settings = InstallState.InstallFolder + "/zeb.ini";
  if (platform::FileExists(settings)) platform::DeleteFile(settings);
  wizard.CloseWizard();
  return true;
}
