#include <exception>
#include <functional>
#include <string>

#include "install/install_steps.h"
#include "platform/files.h"
#include "session/dialogs.h"
#include "session/install_state.h"
#include "session/wizard_ops.h"

namespace {

enum class TCopyOutcome { copied, failed, raised };

// The copy reports a failure as false; anything it raises is told apart,
// with its text, because the steps answer it with another message. CopyFile
// reports every failure of its own as false and never throws, so `raised`
// is reached only by what the runtime itself throws (out of memory): the
// branch is kept so that such a failure still gets its message. The
// installed file is made like any new file of its folder, not like the
// media's copy.
TCopyOutcome InstallCopy(const std::string& source, const std::string& target, platform::TCopyKind kind,
                         std::string& raisedText) {
  try {
    return platform::CopyFile(source, target, kind) ? TCopyOutcome::copied : TCopyOutcome::failed;
  } catch (const std::exception& error) {
    raisedText = error.what();
    return TCopyOutcome::raised;
  }
}

// One installed file: on a failure the wizard is aborted with
// failedMessage; on anything raised, `raised` tells the user (given the
// raised text) and the wizard closes. True when the file is in place.
bool InstallFile(IWizardOps& wizard, const std::string& source, const std::string& target,
                 platform::TCopyKind kind, const std::string& failedMessage,
                 const std::function<void(const std::string&)>& raised) {
  std::string raisedText;
  switch (InstallCopy(source, target, kind, raisedText)) {
    case TCopyOutcome::copied:
      return true;
    case TCopyOutcome::failed:
      wizard.AbortWizard(failedMessage);
      return false;
    case TCopyOutcome::raised:
      break;
  }
  raised(raisedText);
  wizard.CloseWizard();
  return false;
}

}  // namespace

void ShowFileInUse(const std::string& fileName) {
  MessageDlg("Arquivo " + fileName + " está em uso", TMsgDlgType::mtError, mbOK);
}

bool InstallNewDatabase(IWizardOps& wizard) {
  return InstallFile(wizard, "ZEB.mdb", InstallState.InstallFolder + "/ZEB.mdb",
                     platform::TCopyKind::installed,
                     "Arquivo ZEB.mdb não pode ser instalado.\rVerifique se o arquivo está em uso.",
                     [](const std::string&) { ShowFileInUse("ZEB.mdb"); });
}

bool InstallProgram(IWizardOps& wizard) {
  return InstallFile(wizard, "ZEB.exe", InstallState.InstallFolder + "/ZEB.exe",
                     platform::TCopyKind::installedProgram,
                     "Arquivo ZEB.exe não pode ser instalado.\rVerifique se o arquivo está em uso.",
                     [](const std::string& raisedText) {
                       if (raisedText.find("Could not find file") != std::string::npos) {
                         MessageDlg("Arquivo ZEB.exe não localizado.\rAtualização não pode ser concluída",
                                    TMsgDlgType::mtError, mbOK);
                       } else {
                         ShowFileInUse("ZEB.exe");
                       }
                     });
}

// A library that fails to reach the system folder would leave an installed
// program that cannot run behind a completion message.
bool InstallLibrary(IWizardOps& wizard, bool libraryShipped) {
  if (!libraryShipped) return true;
  return InstallFile(wizard, "midas.dll", InstallState.SystemFolder + "/midas.dll",
                     platform::TCopyKind::installed,
                     "Arquivo midas.dll não pode ser instalado em " + InstallState.SystemFolder +
                         ".\rVerifique se o arquivo está em uso.",
                     [](const std::string&) { ShowFileInUse("midas.dll"); });
}
