// The window on the desktop: keys that Qt's page control would use to
// switch pages, the window manager's close, and Qt's own dialogs in
// Portuguese.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QWheelEvent>
#include <QWindow>

#include "shell/directory_edit.h"
#include "shell/qt_translations.h"
#include "shell/radio_group.h"
#include "wizard_fixture.h"

namespace {

// Wizard on complete media, with helpers to reach a page and to close the window as the desktop
// would.
class WindowTest : public WizardOnCompleteMediaTest {
 protected:
  void GoTo(int page) {
    // Page 1 is reached through page 1's Continuar, and page 2 through page 2's as well. Page 0
    // needs no press, and the index is asserted at the end.
    if (page >= 1) form_->BitBtn3->click();
    if (page >= 2) form_->BitBtn4->click();
    ASSERT_EQ(form_->pgcInstala->currentIndex(), page);
  }

  // The close that a window manager sends (title-bar button, Alt+F4).
  void CloseFromWindowManager() {
    // Closing the native window rather than the widget copies a close request from outside the
    // program. processEvents lets the resulting events run.
    form_->windowHandle()->close();
    QCoreApplication::processEvents();
  }
};

struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

class PageKeyTest : public WindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(PageKeyTest, OnlyTheWizardsButtonsChangeThePage) {
  // Key combinations a tab widget or tab bar can use to switch pages. The third sends Tab with
  // Shift held, in case the key arrives that way instead of as Backtab.
  const KeyCase keys[] = {
      {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier},
      {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
      {"Ctrl+Shift+Tab as Tab", Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier},
      {"Ctrl+PgDn", Qt::Key_PageDown, Qt::ControlModifier},
      {"Ctrl+PgUp", Qt::Key_PageUp, Qt::ControlModifier},
      {"Alt+Right", Qt::Key_Right, Qt::AltModifier},
      {"Alt+Left", Qt::Key_Left, Qt::AltModifier},
  };
  const int page = GetParam();
  GoTo(page);
  // Every combination goes to each kind of widget that can hold focus: default and cancel buttons,
  // the first radio item, the folder editor and the tab bar.
  QWidget* focused[] = {form_->DefaultButton(), form_->CancelButton(), form_->tpinstal->Item(0),
                        form_->diredInstZEB->Editor(), form_->pgcInstala->tabBar()};
  for (QWidget* target : focused) {
    for (const KeyCase& key : keys) {
      SCOPED_TRACE(std::string(key.name) + " to " + target->metaObject()->className());
      QTest::keyClick(target, key.key, key.modifiers);
      EXPECT_EQ(form_->pgcInstala->currentIndex(), page);
    }
  }
  // A wheel turn over a tab bar can switch tabs. 120 is one notch in either direction.
  for (const int delta : {120, -120}) {
    QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(form_->pgcInstala->tabBar(), &wheel);
    EXPECT_EQ(form_->pgcInstala->currentIndex(), page);
  }
  // Neither the keys nor the wheel may raise a dialog or end the wizard.
  EXPECT_TRUE(dialogs_->Shown().empty());
  EXPECT_FALSE(Ended());
}

INSTANTIATE_TEST_SUITE_P(EveryPage, PageKeyTest, ::testing::Values(0, 1, 2));

struct CloseCase {
  int page;
  TModalResult answer;
};

class WindowManagerCloseTest : public WindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(WindowManagerCloseTest, AsksAsCancelarDoes) {
  const CloseCase c = GetParam();
  GoTo(c.page);
  form_->tpinstal->SetItemIndex(1);
  dialogs_->Answer(c.answer);

  CloseFromWindowManager();
  QCoreApplication::processEvents();

  EXPECT_EQ(dialogs_->Shown(), std::vector<DialogRecord>{kCancelQuestion});
  // Yes ends the wizard and No keeps the window visible on the same page.
  EXPECT_EQ(Ended(), c.answer == mrYes);
  EXPECT_EQ(form_->isVisible(), c.answer == mrNo);
  EXPECT_EQ(form_->pgcInstala->currentIndex(), c.page);
  EXPECT_EQ(form_->InstallType(), 1);
  EXPECT_EQ(form_->InstallFolderText(), MediaPath("target"));
}

INSTANTIATE_TEST_SUITE_P(EveryPage, WindowManagerCloseTest,
                         ::testing::Values(CloseCase{0, mrYes}, CloseCase{0, mrNo}, CloseCase{1, mrYes},
                                           CloseCase{1, mrNo}, CloseCase{2, mrYes}, CloseCase{2, mrNo}));

// AbortWizard shows only its error and then ends, without the cancel question.
TEST_F(WindowTest, TheWizardsOwnCloseAsksNothing) {
  dialogs_->Answer(mrOk);
  form_->AbortWizard("falhou");
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs_->Shown(), (std::vector<DialogRecord>{{"Error", "falhou", mbOK}}));
  EXPECT_TRUE(Ended());
}

TEST_F(WindowTest, WindowManagerCloseDoesNothingWhileInstalling) {
  GoTo(2);
  // Every dialog that appears triggers a window-manager close. While the installation's
  // confirmation is open, that close must not add the cancel question.
  dialogs_->OnShow([this](const DialogRecord&) { CloseFromWindowManager(); });
  dialogs_->Answer(mrNo);  // the installation's own confirmation
  form_->BitBtn6->click();
  QCoreApplication::processEvents();
  // Exactly one dialog, the installation's confirmation. The close did nothing, and answering No
  // left the wizard open.
  ASSERT_EQ(dialogs_->Shown().size(), 1u);
  EXPECT_EQ(dialogs_->Shown()[0].kind, "Confirm");
  EXPECT_NE(dialogs_->Shown()[0].text, kCancelQuestion.text);
  EXPECT_FALSE(Ended());
  EXPECT_TRUE(form_->isVisible());
}

// The texts of the folder browser's buttons, read while it is open.
QStringList FolderBrowserButtons(TDirectoryEdit* edit) {
  QStringList texts;
  // Polls every 10 ms, because click() blocks inside the file dialog's own loop. Once the dialog
  // is the active modal widget, the poll reads its button texts and rejects it, and the texts are
  // returned when click() comes back.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&texts] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons()) texts << button->text();
    dialog->reject();
  });
  poll.start(10);
  edit->findChild<QToolButton*>()->click();
  return texts;
}

TEST_F(WindowTest, FolderBrowserSpeaksPortuguese) {
  // Null when Qt's Portuguese translations cannot be found. Otherwise the translator is installed,
  // and it is removed and deleted below so later tests see the default texts.
  QTranslator* translations = InstallQtTranslations();
  ASSERT_NE(translations, nullptr) << "Qt's Portuguese translations are not installed";
  GoTo(1);
  const QStringList buttons = FolderBrowserButtons(form_->diredInstZEB);
  QCoreApplication::removeTranslator(translations);
  delete translations;
  // The Portuguese "Cancelar" is present and the English "Cancel" is absent.
  EXPECT_TRUE(buttons.contains("Cancelar")) << buttons.join(", ").toStdString();
  EXPECT_FALSE(buttons.contains("Cancel")) << buttons.join(", ").toStdString();
  // Rejecting the browser leaves the folder text as it was.
  EXPECT_EQ(form_->InstallFolderText(), MediaPath("target"));
}

}  // namespace
