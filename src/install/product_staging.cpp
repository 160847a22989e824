#include "install/install_steps.h"
#include "install/staging_folder.h"
#include "platform/event_log.h"
#include "platform/files.h"
#include "session/install_state.h"
#include "session/wizard_ops.h"

namespace {

// A copy that fails here would otherwise surface as a stale or missing
// file after "Instalação concluída!".
bool StageProductFile(IWizardOps& wizard, const std::string& mediaName, const std::string& stagedName) {
  if (platform::CopyFile(mediaName, InstallState.StagingFolder + "/" + stagedName,
                         platform::TCopyKind::staged))
    return true;
  wizard.AbortWizard("Arquivo " + mediaName +
                     " não pôde ser copiado para a pasta temporária.\rVerifique o arquivo na "
                     "mídia e o espaço livre em " +
                     InstallState.StagingFolder + ".");
  return false;
}

// A run killed while the update wrote into the staged database leaves the
// engine's journal beside it. The engine would play that journal back into
// the fresh copy staged next, mixing pages of the two files.
void RemoveEngineJournals(const std::string& database) {
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    const std::string journal = database + suffix;
    if (platform::FileExists(journal)) platform::DeleteFile(journal);
  }
}

}  // namespace

bool EnterSourceFolder(IWizardOps& wizard) {
  if (platform::SetCurrentDir(InstallState.SourceFolder)) return true;
  wizard.AbortWizard("Diretório de instalação não encontrado!");
  return false;
}

bool EnterProductStaging(IWizardOps& wizard) {
  InstallState.StagingFolder = InstallState.TempFolder + "InstZEB";
  return PrepareStagingFolder(wizard, InstallState.StagingFolder,
                              "Diretório temporário de instalação não põde ser criado!");
}

bool StageProductFiles(IWizardOps& wizard, bool libraryShipped) {
  if (!libraryShipped) platform::LogEvent("midas.dl_ is not on the media: no library to install");
  RemoveEngineJournals(InstallState.StagingFolder + "/ZEB.mdb");
  return StageProductFile(wizard, "ZEB.ex_", "ZEB.exe") && StageProductFile(wizard, "ZEB.md_", "ZEB.mdb") &&
         (!libraryShipped || StageProductFile(wizard, "midas.dl_", "midas.dll"));
}

bool ReturnToProductStaging(IWizardOps& wizard) {
  InstallState.StagingFolder = InstallState.TempFolder + "InstZEB";
  if (platform::SetCurrentDir(InstallState.StagingFolder)) return true;
  wizard.AbortWizard("Diretório de instalação não encontrado!");
  return false;
}
