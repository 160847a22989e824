// The wizard with --log: the real dialogs are shown and each one is written
// to the log with the user's answer.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include "install_fixture.h"
#include "platform/event_log.h"
#include "shell/session_log.h"

namespace {

// Presses the button of that text on the next modal dialog to come up.
void PressOnNextDialog(const QString& buttonText) {
  QTimer::singleShot(0, [buttonText] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == buttonText) button->click();
    }
  });
}

TEST(SessionLogTest, RealDialogsAreShownAndLoggedWithTheirAnswers) {
  QTemporaryDir folder;
  const std::string log = folder.filePath(QStringLiteral("wizard.log")).toStdString();
  ASSERT_TRUE(platform::OpenEventLog(log));
  const DialogResponder previous = SetDialogResponder(ShowAndLog);

  PressOnNextDialog(QStringLiteral("&No"));
  const TModalResult first =
      MessageDlg("Cancela a instalação do ZEB ?", TMsgDlgType::mtConfirmation, mbYes | mbNo);
  PressOnNextDialog(QStringLiteral("OK"));
  const TModalResult second = MessageDlg("Diretório não pôde ser criado!", TMsgDlgType::mtError, mbOK);

  SetDialogResponder(previous);
  platform::CloseEventLog();
  EXPECT_EQ(first, mrNo);
  EXPECT_EQ(second, mrOk);
  const std::string written = ReadFile(log);
  EXPECT_NE(written.find("dialog Confirm: Cancela a instalação do ZEB ? -> No\n"), std::string::npos)
      << written;
  EXPECT_NE(written.find("dialog Error: Diretório não pôde ser criado! -> OK\n"), std::string::npos)
      << written;
}

}  // namespace
