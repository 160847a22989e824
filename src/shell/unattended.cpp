/*
 * Drives the wizard without a user. It clicks the wizard's buttons in page order while
 * AnswerUnattended answers every dialog and prints it on standard error. It stops early once the
 * wizard has closed.
 */
#include "shell/unattended.h"

#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

#include "platform/event_log.h"
#include "session/dialogs.h"
#include "shell/command_line.h"
#include "shell/directory_edit.h"
#include "shell/frm_instala.h"
#include "shell/radio_group.h"
#include "shell/session_log.h"

namespace {

// One line per dialog on standard error. Confirmations are answered Yes,
// every other dialog OK.
TModalResult AnswerUnattended(const DialogRecord& dialog) {
  std::fprintf(stderr, "%s: %s\n", dialog.kind.c_str(), platform::OneLine(dialog.text).c_str());
  std::fflush(stderr);
  // Any dialog that offers Yes gets Yes; every other dialog gets OK.
  const TModalResult answer = (dialog.buttons & mbYes) ? mrYes : mrOk;
  RecordDialog(dialog, answer);
  return answer;
}

}  // namespace

bool RunUnattended(TfrmInstala& form, const TCommandLine& commandLine) {
  bool closed = false;
  const QMetaObject::Connection noted =
      QObject::connect(&form, &TfrmInstala::Closed, [&closed] { closed = true; });
  const DialogResponder previous = SetDialogResponder(AnswerUnattended);
  form.tpinstal->SetItemIndex(commandLine.installType);
  // click() runs the handler before it returns, so each step's checks and dialogs are finished
  // before the next line.
  form.BitBtn3->click();
  // An abort closes the wizard and sets closed, so the later steps are skipped.
  if (!closed) {
    form.diredInstZEB->SetText(commandLine.folder);
    form.BitBtn4->click();
  }
  if (!closed) form.BitBtn6->click();
  SetDialogResponder(previous);
  QObject::disconnect(noted);
  // True whenever the wizard closed, for any reason; RunSession also requires the installation to
  // have completed.
  return closed;
}
