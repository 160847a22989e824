// Moving between the pages, cancelling, and the keys of the main window.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "shell/animation.h"
#include "shell/directory_edit.h"
#include "shell/radio_group.h"
#include "wizard_fixture.h"

namespace {

// Built on complete media with the folder text set to an existing folder, so every Continuar click
// moves one page forward without a dialog.
class WizardNavigationTest : public WizardOnCompleteMediaTest {
 protected:
  // Goes forward with the pages' own "Continuar" buttons.
  void GoTo(QWidget* page) {
    // Pages are reached only by the page buttons, in order. The first page needs no click, the
    // second one click of BitBtn3, and any other page a further click of BitBtn4.
    if (page == form_->tbsInicio) return;
    form_->BitBtn3->click();
    if (page == form_->tbsDiretorio) return;
    form_->BitBtn4->click();
  }
};

enum class CancelWay { Button, EscapeKey };

// One cancel scenario: an index into pgcInstala, the way the cancel is given, and the scripted
// answer to the confirmation.
struct CancelCase {
  int page;  // 0, 1, 2
  CancelWay way;
  TModalResult answer;
};

class CancelTest : public WizardNavigationTest, public ::testing::WithParamInterface<CancelCase> {
 protected:
  // The assertion after GoTo checks that the clicks really reached this index.
  QWidget* Page(int index) const { return form_->pgcInstala->widget(index); }
};

TEST_P(CancelTest, AsksAndEndsOnlyOnYes) {
  const CancelCase c = GetParam();
  GoTo(Page(c.page));
  // The second type is chosen on the reached page, so the final checks show that cancelling,
  // accepted or refused, leaves the choices as they were.
  form_->tpinstal->SetItemIndex(1);
  ASSERT_EQ(CurrentPage(), Page(c.page));
  dialogs_->Answer(c.answer);

  // Escape goes to the focused widget when there is one, otherwise to the form itself, as a real
  // key press would.
  if (c.way == CancelWay::Button) form_->CancelButton()->click();
  else QTest::keyClick(form_->focusWidget() ? form_->focusWidget() : form_.get(), Qt::Key_Escape);

  // Exactly one confirmation is asked. The wizard ends only on mrYes, and in both cases the page
  // and both choices stay unchanged.
  EXPECT_EQ(dialogs_->Shown(), std::vector<DialogRecord>{kCancelQuestion});
  EXPECT_EQ(Ended(), c.answer == mrYes);
  EXPECT_EQ(CurrentPage(), Page(c.page));
  EXPECT_EQ(form_->InstallType(), 1);
  EXPECT_EQ(form_->InstallFolderText(), MediaPath("target"));
}

// Twelve cases: each of the three pages, by button and by Escape, answered mrYes and mrNo.
INSTANTIATE_TEST_SUITE_P(
    EveryPage, CancelTest,
    ::testing::Values(CancelCase{0, CancelWay::Button, mrYes}, CancelCase{0, CancelWay::Button, mrNo},
                      CancelCase{0, CancelWay::EscapeKey, mrYes}, CancelCase{0, CancelWay::EscapeKey, mrNo},
                      CancelCase{1, CancelWay::Button, mrYes}, CancelCase{1, CancelWay::Button, mrNo},
                      CancelCase{1, CancelWay::EscapeKey, mrYes}, CancelCase{1, CancelWay::EscapeKey, mrNo},
                      CancelCase{2, CancelWay::Button, mrYes}, CancelCase{2, CancelWay::Button, mrNo},
                      CancelCase{2, CancelWay::EscapeKey, mrYes}, CancelCase{2, CancelWay::EscapeKey, mrNo}));

TEST_F(WizardNavigationTest, ContinuarLeadsThroughThePagesWithoutDialogs) {
  form_->BitBtn3->click();
  EXPECT_EQ(CurrentPage(), form_->tbsDiretorio);
  form_->BitBtn4->click();
  EXPECT_EQ(CurrentPage(), form_->tbsInstala);
  EXPECT_TRUE(dialogs_->Shown().empty());
  EXPECT_FALSE(Ended());
}

TEST_F(WizardNavigationTest, VoltarOnPage3KeepsTypeAndFolder) {
  form_->tpinstal->SetItemIndex(1);
  GoTo(form_->tbsInstala);
  // BitBtn7 is the Voltar of the third page; it returns to the folder page, where the Voltar
  // BitBtn8 stays hidden.
  form_->BitBtn7->click();
  EXPECT_EQ(CurrentPage(), form_->tbsDiretorio);
  EXPECT_EQ(form_->InstallFolderText(), MediaPath("target"));
  EXPECT_EQ(form_->InstallType(), 1);
  EXPECT_TRUE(form_->BitBtn8->isHidden());
}

TEST_F(WizardNavigationTest, HiddenVoltarOfPage2WouldShowPage1) {
  GoTo(form_->tbsDiretorio);
  // The handler of the hidden Voltar of the folder page is called directly to show where it would
  // lead.
  form_->BitBtn8Click();
  EXPECT_EQ(CurrentPage(), form_->tbsInicio);
}

TEST_F(WizardNavigationTest, EnterPressesTheDefaultButtonAlsoFromTheFolderEdit) {
  // Return on the first type item presses the default BitBtn3 of the first page.
  QTest::keyClick(form_->tpinstal->Item(0), Qt::Key_Return);
  ASSERT_EQ(CurrentPage(), form_->tbsDiretorio);
  form_->diredInstZEB->Editor()->setFocus();
  // Keypad Enter in the folder editor still reaches the default BitBtn4 instead of being kept by
  // the editor.
  QTest::keyClick(form_->diredInstZEB->Editor(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(CurrentPage(), form_->tbsInstala);
  EXPECT_TRUE(dialogs_->Shown().empty());
}

TEST_F(WizardNavigationTest, EnterPressesTheFocusedButton) {
  GoTo(form_->tbsInstala);
  form_->BitBtn7->setFocus();
  // Return on a focused non-default button presses that button, here Voltar, not the page's
  // default Instalar.
  QTest::keyClick(form_->BitBtn7, Qt::Key_Return);
  EXPECT_EQ(CurrentPage(), form_->tbsDiretorio);
}

TEST_F(WizardNavigationTest, EscapeInTheFolderEditAsksToCancel) {
  GoTo(form_->tbsDiretorio);
  form_->diredInstZEB->Editor()->setFocus();
  // mrNo keeps the wizard open after the confirmation that Escape in the editor brings up.
  dialogs_->Answer(mrNo);
  QTest::keyClick(form_->diredInstZEB->Editor(), Qt::Key_Escape);
  EXPECT_EQ(dialogs_->Shown(), std::vector<DialogRecord>{kCancelQuestion});
  EXPECT_EQ(CurrentPage(), form_->tbsDiretorio);
}

TEST_F(WizardNavigationTest, BusyStartsAndShowsTheAnimation) {
  GoTo(form_->tbsInstala);
  form_->SetBusy(true);
  EXPECT_TRUE(form_->anmIntala->Active());
  EXPECT_TRUE(form_->anmIntala->isVisible());
  form_->SetBusy(false);
  EXPECT_FALSE(form_->anmIntala->Active());
  EXPECT_TRUE(form_->anmIntala->isHidden());
}

TEST_F(WizardNavigationTest, InstallingMessageSurvivesPageChanges) {
  GoTo(form_->tbsInstala);
  form_->ShowInstallingMessage();
  // Leaving the installing page and coming back must not hide the message again.
  form_->ShowPage(TWizardPage::tbsInicio);
  form_->ShowPage(TWizardPage::tbsInstala);
  EXPECT_TRUE(form_->lblMsgInstala->isVisible());
}

TEST_F(WizardNavigationTest, AbortWizardShowsTheErrorThenEnds) {
  // The error dialog is answered with mrOk. Afterwards the wizard has ended and the form is
  // hidden.
  dialogs_->Answer(mrOk);
  form_->AbortWizard("falhou");
  EXPECT_EQ(dialogs_->Shown(), (std::vector<DialogRecord>{{"Error", "falhou", mbOK}}));
  EXPECT_TRUE(Ended());
  EXPECT_FALSE(form_->isVisible());
}

}  // namespace
