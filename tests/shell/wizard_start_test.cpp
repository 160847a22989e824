// The wizard right after start: installer state, window, controls and keys.
#include <unistd.h>

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "platform/folders.h"
#include "session/install_state.h"
#include "shell/animation.h"
#include "shell/directory_edit.h"
#include "shell/radio_group.h"
#include "shell/wizard_layout.h"
#include "wizard_fixture.h"

namespace {

// No media is added. The wizard starts at once, so every check sees the state right after
// creation.
class WizardStartTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    StartWizard();
  }

  // The widgets that get the focus, in order, pressing Tab from `first`.
  std::vector<QWidget*> TabCycle(QWidget* first) {
    // Focus starts at first with the tab reason, so a group of radio items behaves as it would for
    // Tab.
    first->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> cycle{first};
    // At most ten presses, so a cycle that never returns to first still stops. On the first page
    // the cycle is BitBtn3, BitBtn1, a type item, and the next Tab back to BitBtn3 ends it.
    for (int presses = 0; presses < 10; ++presses) {
      QTest::keyClick(form_->focusWidget(), Qt::Key_Tab);
      if (form_->focusWidget() == first) break;
      cycle.push_back(form_->focusWidget());
    }
    return cycle;
  }
};

TEST_F(WizardStartTest, InstallStateHoldsOnlyVersionAndTempFolder) {
  // SetUp emptied InstallState, so the version and the temporary folder come from starting the
  // wizard.
  EXPECT_EQ(InstallState.ProductVersion, "3.1.5");
  EXPECT_EQ(InstallState.TempFolder, platform::GetTempFolder());
  ASSERT_FALSE(InstallState.TempFolder.empty());
  // The temporary folder ends in a slash, and appending a name directly gives no doubled slash.
  EXPECT_EQ(InstallState.TempFolder.back(), '/');
  EXPECT_EQ((InstallState.TempFolder + "InstZEB").find("//"), std::string::npos);
  EXPECT_EQ(InstallState.SourceFolder, "");
  EXPECT_EQ(InstallState.InstallFolder, "");
  EXPECT_EQ(InstallState.StagingFolder, "");
  EXPECT_EQ(InstallState.SystemFolder, "");
}

TEST_F(WizardStartTest, WindowIsFixedSilverWithoutTitleBarButtons) {
  EXPECT_EQ(form_->windowTitle(), QString::fromUtf8("Zebrano - Instalação"));
  EXPECT_EQ(form_->size(), QSize(600, 386));
  // Equal minimum and maximum sizes mean the window cannot be resized.
  EXPECT_EQ(form_->minimumSize(), form_->maximumSize());
  // Silver, 0xC0 in each channel.
  EXPECT_EQ(form_->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
  const Qt::WindowFlags flags = form_->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
  // Without close, system menu and min/max buttons, only the wizard's own buttons can end it.
  EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinMaxButtonsHint));
  EXPECT_EQ(form_->font().pixelSize(), 11);
}

TEST_F(WizardStartTest, FirstPageShowsAndNoTabIsVisible) {
  EXPECT_EQ(CurrentPage(), form_->tbsInicio);
  // Every tab is hidden, so the pages change only through the wizard's code, and the tab widget
  // fills the whole window.
  for (int i = 0; i < form_->pgcInstala->count(); ++i) EXPECT_FALSE(form_->pgcInstala->isTabVisible(i));
  EXPECT_EQ(form_->pgcInstala->tabPosition(), QTabWidget::South);
  EXPECT_EQ(form_->pgcInstala->geometry(), form_->rect());
}

TEST_F(WizardStartTest, VersionLabelsShowTheBareVersion) {
  // Each of the three pages shows the version in its own label, without a prefix.
  for (QLabel* label : {form_->Label10, form_->Label11, form_->Label13}) EXPECT_EQ(label->text(), "3.1.5");
}

TEST_F(WizardStartTest, HiddenAtStart) {
  EXPECT_TRUE(form_->BitBtn8->isHidden());
  EXPECT_TRUE(form_->lblMsgInstala->isHidden());
  EXPECT_TRUE(form_->anmIntala->isHidden());
  EXPECT_FALSE(form_->anmIntala->Active());
}

TEST_F(WizardStartTest, ChoicesStartWithNewInstallationAndDefaultFolder) {
  EXPECT_EQ(form_->tpinstal->ItemIndex(), 0);
  EXPECT_EQ(form_->InstallType(), 0);
  EXPECT_EQ(form_->InstallFolderText(), wizard_layout::DefaultInstallFolder());
  EXPECT_EQ(form_->diredInstZEB->InitialDir, wizard_layout::DefaultBrowseFolder());
  // Running as root gives /opt as the base; any other user gets .local/opt under the home folder.
  // Both the install folder and the browse folder hang below that base with fixed subpaths.
  const std::string products = geteuid() == 0 ? "/opt" : QDir::homePath().toStdString() + "/.local/opt";
  EXPECT_EQ(form_->InstallFolderText(), products + "/Orvane/ZEB");
  EXPECT_EQ(form_->diredInstZEB->InitialDir, products + "/Orvane/Kelmo/");
}

// The visible text of a label, button or group box. Any other widget, such as an image or the
// folder edit, yields an empty string.
QString TextOf(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* box = qobject_cast<QGroupBox*>(widget)) return box->title();
  return {};
}

struct Placed {
  const char* name;
  QWidget* widget;
  QString text;
  // Top left is always checked; size only when the width is positive.
  QRect box;  // width and height 0: sized to the text
};

TEST_F(WizardStartTest, ControlsStandWhereTheyBelongWithTheirTexts) {
  // The four heading texts repeat at the same positions on each of the three pages.
  const QString heading[] = {"ZEB", "Zebrano", "3.1.5", QString::fromUtf8("Programa de Instalação")};
  const Placed rows[] = {
      {"Label6", form_->Label6, heading[0], {16, 56, 0, 0}},
      {"Label5", form_->Label5, heading[1], {16, 105, 0, 0}},
      {"Label10", form_->Label10, heading[2], {16, 137, 0, 0}},
      {"Label4", form_->Label4, heading[3], {16, 170, 0, 0}},
      {"Label3", form_->Label3, heading[0], {16, 56, 0, 0}},
      {"Label2", form_->Label2, heading[1], {16, 105, 0, 0}},
      {"Label11", form_->Label11, heading[2], {16, 137, 0, 0}},
      {"Label1", form_->Label1, heading[3], {16, 170, 0, 0}},
      {"Label9", form_->Label9, heading[0], {16, 56, 0, 0}},
      {"Label8", form_->Label8, heading[1], {16, 105, 0, 0}},
      {"Label13", form_->Label13, heading[2], {16, 137, 0, 0}},
      {"Label7", form_->Label7, heading[3], {16, 170, 0, 0}},
      {"Image3", form_->Image3, "", {443, 0, 145, 29}},
      {"Image2", form_->Image2, "", {443, 0, 145, 29}},
      {"Image1", form_->Image1, "", {443, 0, 145, 29}},
      {"tpinstal", form_->tpinstal, QString::fromUtf8("Tipo de Instalação"), {16, 232, 361, 69}},
      {"BitBtn3", form_->BitBtn3, "Continuar", {384, 320, 89, 29}},
      {"BitBtn1", form_->BitBtn1, "Cancelar", {488, 320, 89, 29}},
      {"GroupBox1", form_->GroupBox1, QString::fromUtf8("Diretório de Instalação"), {16, 232, 381, 57}},
      {"diredInstZEB", form_->diredInstZEB, "", {8, 24, 361, 21}},
      {"BitBtn8", form_->BitBtn8, "Voltar", {280, 320, 89, 29}},
      {"BitBtn4", form_->BitBtn4, "Continuar", {384, 320, 89, 29}},
      {"BitBtn2", form_->BitBtn2, "Cancelar", {488, 320, 89, 29}},
      {"anmIntala", form_->anmIntala, "", {160, 208, 272, 60}},
      {"lblMsgInstala", form_->lblMsgInstala, "Instalando o sistema, aguarde ...", {160, 272, 0, 0}},
      {"BitBtn7", form_->BitBtn7, "Voltar", {280, 320, 89, 29}},
      {"BitBtn6", form_->BitBtn6, "Instalar", {384, 320, 89, 29}},
      {"BitBtn5", form_->BitBtn5, "Cancelar", {488, 320, 89, 29}},
  };
  // SCOPED_TRACE names the widget in any failure of this row.
  for (const Placed& row : rows) {
    SCOPED_TRACE(row.name);
    QWidget* widget = row.widget;
    EXPECT_EQ(TextOf(widget), row.text);
    EXPECT_EQ(widget->pos(), row.box.topLeft());
    // Rows with zero width only fix the position and leave the size to the text.
    if (row.box.width() > 0) {
      EXPECT_EQ(widget->size(), row.box.size());
    }
  }
}

TEST_F(WizardStartTest, HeadingFontsAndPictures) {
  EXPECT_EQ(form_->Label6->font().pixelSize(), 48);
  EXPECT_EQ(form_->Label6->font().families().value(0), "Times New Roman");
  EXPECT_EQ(form_->Label5->font().pixelSize(), 24);
  EXPECT_EQ(form_->Label10->font().pixelSize(), 16);
  EXPECT_TRUE(form_->Label10->font().bold());
  EXPECT_EQ(form_->Label4->font().families().value(0), "MS Sans Serif");
  EXPECT_EQ(form_->GroupBox1->font().pixelSize(), 13);
  EXPECT_EQ(form_->diredInstZEB->Editor()->font().pixelSize(), 13);
  EXPECT_EQ(form_->lblMsgInstala->font().pixelSize(), 13);
  for (QLabel* logo : {form_->Image1, form_->Image2, form_->Image3}) {
    // The 363 by 66 picture is scaled down into the 145 by 29 image label.
    EXPECT_EQ(logo->pixmap().size(), QSize(363, 66));
    EXPECT_TRUE(logo->hasScaledContents());
  }
  for (QPushButton* button : {form_->BitBtn1, form_->BitBtn3, form_->BitBtn6, form_->BitBtn7}) {
    EXPECT_FALSE(button->icon().isNull());
  }
}

TEST_F(WizardStartTest, TwoItemsInTwoColumns) {
  // Both items sit on one row, the first to the left, giving two columns.
  ASSERT_EQ(form_->tpinstal->Count(), 2);
  EXPECT_EQ(form_->tpinstal->Item(0)->text(), "1- Instala ZEB");
  EXPECT_EQ(form_->tpinstal->Item(1)->text(), QString::fromUtf8("2- Atualização"));
  EXPECT_EQ(form_->tpinstal->Item(0)->y(), form_->tpinstal->Item(1)->y());
  EXPECT_LT(form_->tpinstal->Item(0)->x(), form_->tpinstal->Item(1)->x());
}

TEST_F(WizardStartTest, EachPageHasItsDefaultAndCancelButton) {
  struct Row {
    QWidget* page;
    QPushButton* defaultButton;
    QPushButton* cancelButton;
  };
  const Row rows[] = {{form_->tbsInicio, form_->BitBtn3, form_->BitBtn1},
                      {form_->tbsDiretorio, form_->BitBtn4, form_->BitBtn2},
                      {form_->tbsInstala, form_->BitBtn6, form_->BitBtn5}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.page->objectName().toStdString());
    // The page is set on the tab widget directly, so no navigation code runs between rows.
    form_->pgcInstala->setCurrentWidget(row.page);
    EXPECT_EQ(form_->DefaultButton(), row.defaultButton);
    // DefaultButton names the button, and isDefault confirms that Qt also treats it as the
    // default.
    EXPECT_TRUE(row.defaultButton->isDefault());
    EXPECT_EQ(form_->CancelButton(), row.cancelButton);
  }
}

TEST_F(WizardStartTest, TabKeyFollowsEachPagesOrderWithOneStopForTheTypeAndNoneForTheFolder) {
  // The radio group gives a single stop at its checked item: item 0 at first, item 1 once the
  // second type is chosen.
  EXPECT_EQ(TabCycle(form_->BitBtn3),
            (std::vector<QWidget*>{form_->BitBtn3, form_->BitBtn1, form_->tpinstal->Item(0)}));
  form_->tpinstal->SetItemIndex(1);
  EXPECT_EQ(TabCycle(form_->BitBtn3),
            (std::vector<QWidget*>{form_->BitBtn3, form_->BitBtn1, form_->tpinstal->Item(1)}));
  form_->ShowPage(TWizardPage::tbsDiretorio);
  // On the folder page the editor gives no stop and the hidden BitBtn8 is skipped, leaving only
  // the two buttons.
  EXPECT_EQ(TabCycle(form_->BitBtn4), (std::vector<QWidget*>{form_->BitBtn4, form_->BitBtn2}));
  form_->ShowPage(TWizardPage::tbsInstala);
  // The cycle of the third page starts at BitBtn7 and runs Voltar, Instalar, Cancelar.
  EXPECT_EQ(TabCycle(form_->BitBtn7),
            (std::vector<QWidget*>{form_->BitBtn7, form_->BitBtn6, form_->BitBtn5}));
}

}  // namespace
