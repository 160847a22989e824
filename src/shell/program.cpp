/*
 * Runs the whole installer. It parses the command line, which may be answered without starting the
 * installer. Otherwise it builds the application, takes the one-installation lock, creates the
 * form and the data module, and hands control to RunSession.
 */
#include "shell/program.h"

#include <QApplication>

#include "install/dm_instala_zeb.h"
#include "platform/folder_lock.h"
#include "platform/folders.h"
#include "shell/classic_look.h"
#include "shell/command_line.h"
#include "shell/frm_instala.h"
#include "shell/qt_translations.h"
#include "shell/session.h"
#include "shell/single_installation.h"

int RunInstaller(int argc, char** argv) {
  const TCommandLine commandLine = ParseCommandLine(argc, argv);
  if (const int status = AnswerWithoutRunning(commandLine); status >= 0) return status;
  // Must come before QApplication is constructed, because the platform variable is read when the
  // application object is made.
  PrepareSession(commandLine);
  QApplication application(argc, argv);
  UseClassicLook();
  InstallQtTranslations();
  // The lock lives until RunInstaller returns, so it covers the whole run.
  platform::FolderLock installationLock;
  const int refused = RefuseSecondInstallation(installationLock, platform::GetTempFolder(), commandLine);
  if (refused >= 0) return refused;
  TfrmInstala frmInstala;
  TdmInstalaZEB dataModule;
  // The global pointer is cleared before dataModule is destroyed on return.
  dmInstalaZEB = &dataModule;
  // Closing the wizard ends the program once the running handler returns,
  // whether or not the window was ever shown.
  QObject::connect(&frmInstala, &TfrmInstala::Closed, &application, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  frmInstala.show();
  const int status = RunSession(commandLine, frmInstala, [&application] { application.exec(); });
  dmInstalaZEB = nullptr;
  return status;
}
