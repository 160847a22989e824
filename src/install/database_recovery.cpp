#include "install/database_recovery.h"

#include "platform/event_log.h"
#include "platform/files.h"
#include "session/dialogs.h"
#include "session/wizard_ops.h"

namespace {

struct TSwapFiles {
  std::string folder, installed, backup, pending;
  explicit TSwapFiles(const std::string& installFolder)
      : folder(installFolder),
        installed(installFolder + "/ZEB.mdb"),
        backup(installFolder + "/ZEB.BKP"),
        pending(installFolder + "/ZEB.mdb.novo") {}
};

// The swap keeps the new database as "ZEB.mdb.novo" until its last rename,
// so that name beside the backup marks a swap that did not end.
bool SwapInterrupted(const TSwapFiles& files) {
  return !platform::FileExists(files.installed) && platform::FileExists(files.backup) &&
         platform::FileExists(files.pending);
}

bool RestoreBackup(IWizardOps& wizard, const TSwapFiles& files) {
  if (platform::RenameFile(files.backup, files.installed) && platform::SyncPath(files.folder)) {
    platform::LogEvent("interrupted update: the previous database " + files.backup + " is " +
                       files.installed + " again");
    MessageDlg("A atualização anterior foi interrompida antes de terminar.\rO banco de dados anterior, " +
                   files.backup + ", voltou a ser " + files.installed + ".",
               TMsgDlgType::mtInformation, mbOK);
    return true;
  }
  platform::LogEvent("interrupted update: the previous database could not be put back from " + files.backup);
  wizard.AbortWizard(
      "A atualização anterior foi interrompida antes de terminar, e o banco de dados "
      "anterior, " +
      files.backup + ", não pôde voltar a ser " + files.installed +
      ".\rVerifique as permissões da pasta de instalação.");
  return false;
}

// Only once the installed database is in place: until then the new one
// may be all there is.
void RemoveUnfinishedNewDatabase(const TSwapFiles& files) {
  if (platform::FileExists(files.installed) && platform::FileExists(files.pending)) {
    platform::DeleteFile(files.pending);
  }
}

}  // namespace

bool RecoverInterruptedSwap(IWizardOps& wizard, const std::string& installFolder) {
  if (!platform::DirectoryExists(installFolder)) return true;
  const TSwapFiles files(installFolder);
  if (SwapInterrupted(files) && !RestoreBackup(wizard, files)) return false;
  RemoveUnfinishedNewDatabase(files);
  platform::RemoveAbandonedCopies(installFolder);
  return true;
}
