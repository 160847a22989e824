// The real message boxes (no responder): titles, icons, buttons, keys.
#include "session/dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "support/scripted_dialogs.h"

namespace {

// What InspectNextBox copied from the box before pressing the key in it.
struct SeenBox {
  QString title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
  QString text;
};

// Looks at the next box once it is up, then presses `key` in it.
std::shared_ptr<SeenBox> InspectNextBox(Qt::Key key) {
  auto seen = std::make_shared<SeenBox>();
  // The zero-delay timer fires once the modal box's own event loop is running, so the box is the
  // active modal widget by then. The shared_ptr keeps the record alive after this function
  // returns, and the caller reads it after MessageDlg comes back.
  QTimer::singleShot(0, [seen, key] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen->title = box->windowTitle();
    seen->icon = box->icon();
    seen->text = box->text();
    for (QAbstractButton* button : box->buttons()) seen->buttons << button->text();
    QTest::keyClick(box, key);
  });
  return seen;
}

struct BoxCase {
  TMsgDlgType kind;
  TMsgDlgButtons buttons;
  QString title;
  QMessageBox::Icon icon;
  QStringList buttonTexts;
  TModalResult onEnter;
  TModalResult onEscape;
};

class MessageDlgTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageDlgTest, TitleIconButtonsAndKeys) {
  const BoxCase& c = GetParam();
  // Each kind of box is opened twice, first closed with Enter and then with Escape, and each time
  // gets its own inspection.
  for (const auto& [key, expected] :
       {std::pair{Qt::Key_Return, c.onEnter}, std::pair{Qt::Key_Escape, c.onEscape}}) {
    SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Escape");
    const auto seen = InspectNextBox(key);
    EXPECT_EQ(MessageDlg("linha 1\rlinha 2\r\nlinha 3", c.kind, c.buttons), expected);
    EXPECT_EQ(seen->title, c.title);
    EXPECT_EQ(seen->icon, c.icon);
    EXPECT_EQ(seen->text, "linha 1\nlinha 2\nlinha 3");
    QStringList sorted = seen->buttons;
    // Sorting makes the check independent of the order in which the box lays out its buttons, so
    // "&No" comes before "&Yes".
    sorted.sort();
    EXPECT_EQ(sorted, c.buttonTexts);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MessageDlgTest,
    ::testing::Values(
        BoxCase{TMsgDlgType::mtError, mbOK, "Error", QMessageBox::Critical, {"OK"}, mrOk, mrOk},
        BoxCase{TMsgDlgType::mtWarning, mbOK, "Warning", QMessageBox::Warning, {"OK"}, mrOk, mrOk},
        BoxCase{
            TMsgDlgType::mtInformation, mbOK, "Information", QMessageBox::Information, {"OK"}, mrOk, mrOk},
        BoxCase{TMsgDlgType::mtConfirmation,
                mbYes | mbNo,
                "Confirm",
                QMessageBox::Question,
                {"&No", "&Yes"},
                mrYes,
                mrNo}));

TEST(ShowMessage, PlainBoxWithOneOk) {
  // Escape closes the plain box. Only its icon and its single button are checked.
  const auto seen = InspectNextBox(Qt::Key_Escape);
  ShowMessage("sem banco");
  EXPECT_EQ(seen->icon, QMessageBox::NoIcon);
  EXPECT_EQ(seen->buttons, QStringList{"OK"});
}

TEST(DialogResponder, AnswersInsteadOfTheBoxAndSeesKindTextAndButtons) {
  // While a ScriptedDialogs exists, MessageDlg and ShowMessage take scripted answers and record
  // kind, text and buttons without opening a box. ShowMessage is recorded as kind "Message" with
  // mbOK.
  ScriptedDialogs dialogs;
  dialogs.Answer(mrNo).Answer(mrOk);
  EXPECT_EQ(MessageDlg("Continua?", TMsgDlgType::mtConfirmation, mbYes | mbNo), mrNo);
  ShowMessage("texto");
  EXPECT_EQ(dialogs.Shown(),
            (std::vector<DialogRecord>{{"Confirm", "Continua?", mbYes | mbNo}, {"Message", "texto", mbOK}}));
}

}  // namespace
