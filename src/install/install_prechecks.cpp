/*
 * Runs two checks before any file is written: the user's confirmation, and whether the
 * installation folder holds ZEB.mdb as the chosen type requires. A failed folder check warns the
 * user, clears the busy state and returns the wizard to a page where the choice can be changed.
 */
#include "install/install_steps.h"
#include "platform/files.h"
#include "session/dialogs.h"
#include "session/install_state.h"
#include "session/wizard_ops.h"

bool ConfirmInstallation() {
  return MessageDlg("Confirma a instalação do ZEB ?", TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes;
}

// An update needs the installed database; a new installation must not
// overwrite one.
bool InstallFolderFitsType(IWizardOps& wizard) {
  const bool databaseInstalled = platform::FileExists(InstallState.InstallFolder + "/ZEB.mdb");
  // Type 1 is the update, which needs the database to be present.
  if (wizard.InstallType() == 1) {
    if (databaseInstalled) return true;
    MessageDlg("Banco de dados do ZEB não foi localizado.\rVerifique pasta de instalação correta.",
               TMsgDlgType::mtWarning, mbOK);
    wizard.SetBusy(false);
    wizard.ShowPage(TWizardPage::tbsDiretorio);
    return false;
  }
  if (!databaseInstalled) return true;
  MessageDlg(
      "Existe um arquivo de dados na pasta de instalação.\rUtilize a opção de instalação "
      "\"Atualização\".",
      TMsgDlgType::mtWarning, mbOK);
  wizard.SetBusy(false);
  wizard.ShowPage(TWizardPage::tbsInicio);
  return false;
}
