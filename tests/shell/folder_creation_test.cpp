// Page-2 "Continuar": the installation folder is created when missing.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>

#include "platform/files.h"
#include "shell/directory_edit.h"
#include "shell/install_state.h"
#include "wizard_fixture.h"

namespace {

struct FolderCase {
  const char* name;
  const char* folderText;  // below the media folder; "" stays empty
  const char* message;     // nullptr: no dialog
  bool ends;
  bool folderAfterwards;
};

class FolderCreationTest : public WizardTest, public ::testing::WithParamInterface<FolderCase> {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    AddCompleteMedia();
    AddMediaEntry("existing", true);
    AddMediaEntry("blocker");
    StartWizard();
    form_->BitBtn3->click();
    ASSERT_EQ(CurrentPage(), form_->tbsDiretorio);
  }

  std::string FolderText(const char* relative) const {
    return *relative ? MediaPath(relative) : std::string();
  }
};

TEST_P(FolderCreationTest, ShowsPage3FirstThenLooksAtTheFolder) {
  const FolderCase& c = GetParam();
  const std::string folder = FolderText(c.folderText);
  form_->diredInstZEB->SetText(folder);
  QWidget* pageBehindDialog = nullptr;
  dialogs_->OnShow([&](const DialogRecord&) { pageBehindDialog = CurrentPage(); });
  if (c.message) dialogs_->Answer(mrOk);

  form_->BitBtn4->click();

  EXPECT_EQ(CurrentPage(), form_->tbsInstala);
  if (c.message) {
    EXPECT_EQ(dialogs_->Shown(), (std::vector<DialogRecord>{{"Error", c.message, mbOK}}));
    EXPECT_EQ(pageBehindDialog, form_->tbsInstala);
  } else {
    EXPECT_TRUE(dialogs_->Shown().empty());
  }
  EXPECT_EQ(Ended(), c.ends);
  if (!folder.empty()) {
    EXPECT_EQ(platform::DirectoryExists(folder), c.folderAfterwards);
  }
  EXPECT_EQ(InstallState.InstallFolder, "");
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FolderCreationTest,
    ::testing::Values(
        FolderCase{"Exists", "existing", nullptr, false, true},
        FolderCase{"ThreeLevelsMissing", "existing/a/b/c", nullptr, false, true},
        FolderCase{"FileInTheWay", "blocker/sub", "Diretório não pôde ser criado!", true, false},
        FolderCase{"FileOfThatName", "blocker", "Diretório não pôde ser criado!", true, false},
        FolderCase{"EmptyText", "", "Unable to create directory", false, false}),
    [](const ::testing::TestParamInfo<FolderCase>& row) { return std::string(row.param.name); });

TEST_F(FolderCreationTest, ExistingFolderIsLeftUntouched) {
  const std::string folder = MediaPath("existing");
  form_->diredInstZEB->SetText(folder);
  form_->BitBtn4->click();
  EXPECT_TRUE(QDir(QString::fromStdString(folder)).isEmpty());
}

TEST_F(FolderCreationTest, EmptyTextErrorLeavesTheWizardWorking) {
  form_->diredInstZEB->SetText("");
  dialogs_->Answer(mrOk);
  form_->BitBtn4->click();
  form_->BitBtn7->click();
  EXPECT_EQ(CurrentPage(), form_->tbsDiretorio);
  form_->diredInstZEB->SetText(MediaPath("later"));
  form_->BitBtn4->click();
  EXPECT_EQ(CurrentPage(), form_->tbsInstala);
  EXPECT_TRUE(platform::DirectoryExists(MediaPath("later")));
  EXPECT_FALSE(Ended());
}

}  // namespace
