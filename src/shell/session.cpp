/*
 * Runs either the wizard's event loop or the unattended run on a form that is already built, with
 * the optional event log around both. It listens for InstallationCompleted to learn whether the
 * installation finished, and this decides the logged outcome and the unattended exit status.
 */
#include "shell/session.h"

#include <QCoreApplication>
#include <cstdlib>

#include "session/dialogs.h"
#include "shell/command_line.h"
#include "shell/frm_instala.h"
#include "shell/session_log.h"
#include "shell/unattended.h"

namespace {

std::string ArgumentsText() {
  std::string text;
  for (const QString& argument : QCoreApplication::arguments()) {
    // Each argument, the program name included, is preceded by a space.
    text += " " + argument.toStdString();
  }
  return text;
}

}  // namespace

void PrepareSession(const TCommandLine& commandLine) {
  if (commandLine.action == TProgramAction::unattended) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

int RunSession(const TCommandLine& commandLine, TfrmInstala& form,
               const std::function<void()>& runEventLoop) {
  const bool logged = !commandLine.logFile.empty();
  if (logged) {
    StartSessionLog(commandLine.logFile, ArgumentsText());
    LogPagesShown(form);
  }
  bool completed = false;
  // Connected before either run starts, so a completion during the run is seen.
  const QMetaObject::Connection noted =
      QObject::connect(&form, &TfrmInstala::InstallationCompleted, [&completed] { completed = true; });
  int status = 0;
  if (commandLine.action == TProgramAction::unattended) {
    // The unattended run returns 0 only when the wizard closed and the installation completed.
    status = RunUnattended(form, commandLine) && completed ? 0 : 1;
  } else {
    // With a log, dialogs go through ShowAndLog, and the earlier responder is put back after the
    // loop ends.
    const DialogResponder previous = logged ? SetDialogResponder(ShowAndLog) : DialogResponder();
    runEventLoop();
    if (logged) SetDialogResponder(previous);
  }
  // Disconnected here, because the lambda refers to the local completed.
  QObject::disconnect(noted);
  if (logged) EndSessionLog(completed, status);
  return status;
}
