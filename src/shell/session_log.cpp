/*
 * Writes one run's event log through the platform event log. StartSessionLog opens the log and
 * EndSessionLog closes it, so every other call falls between them. LogPagesShown follows the page
 * control's currentChanged signal. ShowAndLog stands in as the dialog responder and records each
 * answer through RecordDialog.
 */
#include "shell/session_log.h"

#include <QTabWidget>
#include <utility>

#include "platform/event_log.h"
#include "shell/frm_instala.h"

namespace {

// Any result not listed here is logged as "none".
const char* AnswerName(TModalResult answer) {
  switch (answer) {
    case mrOk:
      return "OK";
    case mrYes:
      return "Yes";
    case mrNo:
      return "No";
    case mrNone:
      break;
  }
  return "none";
}

TMsgDlgType KindOf(const std::string& kind) {
  if (kind == "Warning") return TMsgDlgType::mtWarning;
  if (kind == "Information") return TMsgDlgType::mtInformation;
  if (kind == "Confirm") return TMsgDlgType::mtConfirmation;
  // Any kind not named above, an unknown one included, is shown as an error.
  return TMsgDlgType::mtError;
}

void LogPage(const QWidget* page) {
  // A null page, such as an index with no widget, is not logged.
  if (page != nullptr) platform::LogEvent("page shown: " + page->objectName().toStdString());
}

}  // namespace

void StartSessionLog(const std::string& file, const std::string& arguments) {
  platform::OpenEventLog(file);
  platform::LogEvent("InstalaZEB started:" + arguments);
}

void LogPagesShown(TfrmInstala& form) {
  // Logs the page that is already current, because currentChanged only reports later changes.
  LogPage(form.pgcInstala->currentWidget());
  // The connection ends with the page control and holds the form by reference.
  QObject::connect(form.pgcInstala, &QTabWidget::currentChanged, form.pgcInstala,
                   [&form](int index) { LogPage(form.pgcInstala->widget(index)); });
}

void RecordDialog(const DialogRecord& dialog, TModalResult answer) {
  platform::LogEvent("dialog " + dialog.kind + ": " + dialog.text + " -> " + AnswerName(answer));
}

void EndSessionLog(bool installationCompleted, int exitStatus) {
  platform::LogEvent(installationCompleted ? "outcome: installation completed"
                                           : "outcome: installation not completed");
  platform::LogEvent("InstalaZEB ended: exit status " + std::to_string(exitStatus));
  // The log is closed last, after the outcome and exit-status lines.
  platform::CloseEventLog();
}

// Installed as the dialog responder, it steps aside for the one real dialog
// and takes its place again afterwards. It holds no state, so moving the
// responder out while it runs is harmless.
TModalResult ShowAndLog(const DialogRecord& dialog) {
  // The responder is cleared during the dialog, so that ShowMessage and MessageDlg show a real
  // dialog instead of calling back into ShowAndLog.
  DialogResponder self = SetDialogResponder({});
  TModalResult answer = mrOk;
  // A plain "Message" offers no choice and is recorded as OK.
  if (dialog.kind == "Message") {
    ShowMessage(dialog.text);
  } else {
    answer = MessageDlg(dialog.text, KindOf(dialog.kind), dialog.buttons);
  }
  SetDialogResponder(std::move(self));
  RecordDialog(dialog, answer);
  return answer;
}
