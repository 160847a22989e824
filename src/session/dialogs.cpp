/*
 * Shows message dialogs with QMessageBox, or lets an installed responder answer them. MessageDlg
 * and ShowMessage first check the process-wide responder; if one is set, they hand it a
 * DialogRecord and return its answer. Otherwise RunMessageBox builds the box and maps the pressed
 * button back to a TModalResult. LookOf gives each kind its title and icon, and DialogText turns
 * carriage returns into line breaks.
 */
#include "session/dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace {

// A function-local static: one responder for the whole process, created on first use.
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
    case TMsgDlgType::mtError:
      return {"Error", QMessageBox::Critical};
    case TMsgDlgType::mtWarning:
      return {"Warning", QMessageBox::Warning};
    case TMsgDlgType::mtInformation:
      return {"Information", QMessageBox::Information};
    case TMsgDlgType::mtConfirmation:
      return {"Confirm", QMessageBox::Question};
  }
  // Reached only for a value outside the four enumerators; it falls back to the error look.
  return {"Error", QMessageBox::Critical};
}

// "\r\n" is one line break; a lone "\r" starts a new line as well.
QString DialogText(const std::string& text) {
  QString result = QString::fromStdString(text);
  result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // "\r\n" must be replaced first, or it would become two line breaks. For example, "a\r\nb\rc"
  // gives "a\nb\nc".
  result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return result;
}

TModalResult RunMessageBox(const QString& title, QMessageBox::Icon icon, const QString& text,
                           TMsgDlgButtons buttons) {
  QMessageBox box(icon, title, text, QMessageBox::NoButton, QApplication::activeWindow());
  QPushButton* yes =
      (buttons & mbYes) ? box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole) : nullptr;
  QPushButton* no = (buttons & mbNo) ? box.addButton(QStringLiteral("&No"), QMessageBox::NoRole) : nullptr;
  QPushButton* ok = (buttons & mbOK) ? box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole) : nullptr;
  // For example, mbYes|mbNo gives Enter → Yes and Escape → No. mbOK alone gives OK for both. mbYes
  // alone has no Escape button.
  QPushButton* enterButton = ok ? ok : yes;
  QPushButton* escapeButton = no ? no : ok;
  if (enterButton) box.setDefaultButton(enterButton);
  if (escapeButton) box.setEscapeButton(escapeButton);
  box.exec();
  // Closed without a button (the window manager): as Escape.
  const QAbstractButton* pressed = box.clickedButton() ? box.clickedButton() : escapeButton;
  // Reached only when the box was closed without a button and there is no Escape button.
  if (pressed == nullptr) return mrNone;
  if (pressed == ok) return mrOk;
  // Any other pressed button here is the No button.
  return pressed == yes ? mrYes : mrNo;
}

}  // namespace

DialogResponder SetDialogResponder(DialogResponder responder) {
  // An empty responder tests false in MessageDlg and ShowMessage, so the real boxes come back.
  return std::exchange(Responder(), std::move(responder));
}

// The responder is called through a copy: it may replace itself.
TModalResult MessageDlg(const std::string& text, TMsgDlgType kind, TMsgDlgButtons buttons) {
  const KindLook look = LookOf(kind);
  if (const DialogResponder responder = Responder()) {
    return responder(DialogRecord{look.title, text, buttons});
  }
  return RunMessageBox(QString::fromLatin1(look.title), look.icon, DialogText(text), buttons);
}

void ShowMessage(const std::string& text) {
  if (const DialogResponder responder = Responder()) {
    responder(DialogRecord{"Message", text, mbOK});
    return;
  }
  // The title is the application's display name. The result is not needed, since OK is the only
  // button.
  RunMessageBox(QGuiApplication::applicationDisplayName(), QMessageBox::NoIcon, DialogText(text), mbOK);
}
