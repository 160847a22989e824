/*
 * Shows message dialogs with QMessageBox, unless a responder is installed. MessageDlg and
 * ShowMessage read the process-wide responder through Responder() each time. When one is set, they
 * hand it a DialogRecord whose kind is the dialog's title and return its answer. Otherwise
 * RunMessageBox adds the requested buttons, picks the Enter and Escape buttons, and maps the
 * button pressed back to a TModalResult.
 */
#include "shell/dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace {

DialogResponder& Responder() {
  static DialogResponder responder;
  return responder;
}

struct KindLook {
  const char* title;
  QMessageBox::Icon icon;
};

KindLook LookOf(TMsgDlgType kind) {
  switch (kind) {
    case TMsgDlgType::mtError: return {"Error", QMessageBox::Critical};
    case TMsgDlgType::mtWarning: return {"Warning", QMessageBox::Warning};
    case TMsgDlgType::mtInformation: return {"Information", QMessageBox::Information};
    case TMsgDlgType::mtConfirmation: return {"Confirm", QMessageBox::Question};
  }
  return {"Error", QMessageBox::Critical};
}

// "\r\n" is one line break; a lone "\r" starts a new line as well.
QString DialogText(const std::string& text) {
  QString result = QString::fromStdString(text);
  result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Runs after the "\r\n" pass, so "a\r\nb\rc" becomes "a\nb\nc" and not three line breaks.
  result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return result;
}

TModalResult RunMessageBox(const QString& title, QMessageBox::Icon icon, const QString& text,
                           TMsgDlgButtons buttons) {
  QMessageBox box(icon, title, text, QMessageBox::NoButton, QApplication::activeWindow());
  QPushButton* yes =
      (buttons & mbYes) ? box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole) : nullptr;
  QPushButton* no =
      (buttons & mbNo) ? box.addButton(QStringLiteral("&No"), QMessageBox::NoRole) : nullptr;
  QPushButton* ok =
      (buttons & mbOK) ? box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole) : nullptr;
  // With mbOK this is OK, else Yes. Escape is No, else OK. Each may be null when its buttons are
  // absent.
  QPushButton* enterButton = ok ? ok : yes;
  QPushButton* escapeButton = no ? no : ok;
  if (enterButton) box.setDefaultButton(enterButton);
  if (escapeButton) box.setEscapeButton(escapeButton);
  box.exec();
  const QAbstractButton* pressed = box.clickedButton();
  // A box closed from the window manager counts as Escape.
  if (pressed == nullptr) pressed = escapeButton;
  if (pressed != nullptr && pressed == ok) return mrOk;
  if (pressed != nullptr && pressed == yes) return mrYes;
  if (pressed != nullptr && pressed == no) return mrNo;
  // Also reached when no button was added and the box was closed.
  return mrNone;
}

// This title is what a responder sees as DialogRecord.kind.
const char* KindName(TMsgDlgType kind) { return LookOf(kind).title; }

}  // namespace

DialogResponder SetDialogResponder(DialogResponder responder) {
  return std::exchange(Responder(), std::move(responder));
}

TModalResult MessageDlg(const std::string& text, TMsgDlgType kind, TMsgDlgButtons buttons) {
  // The responder is read anew for both the test and the call.
  if (Responder()) return Responder()(DialogRecord{KindName(kind), text, buttons});
  const KindLook look = LookOf(kind);
  return RunMessageBox(QString::fromLatin1(look.title), look.icon, DialogText(text), buttons);
}

void ShowMessage(const std::string& text) {
  if (Responder()) {
    Responder()(DialogRecord{"Message", text, mbOK});
    return;
  }
  RunMessageBox(QGuiApplication::applicationDisplayName(), QMessageBox::NoIcon, DialogText(text),
                mbOK);
}
