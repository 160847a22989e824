// Page-2 "Continuar": the installation folder is created when missing.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "platform/files.h"
#include "session/install_state.h"
#include "shell/directory_edit.h"
#include "wizard_fixture.h"

namespace {

// One page-2 case: the text typed, the error expected if any, whether the wizard ends, and whether
// the folder exists afterwards.
struct FolderCase {
  const char* name;
  const char* folderText;  // below the media folder; "" stays empty
  const char* message;     // nullptr: no dialog
  bool ends;
  bool folderAfterwards;
};

class FolderCreationTest : public WizardTest, public ::testing::WithParamInterface<FolderCase> {
 protected:
  // Complete media plus a folder "existing" and a plain file "blocker". Page 1's Continuar then
  // brings the wizard to page 2 before each test.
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
    // An empty relative name stays empty instead of becoming the media folder itself.
    return *relative ? MediaPath(relative) : std::string();
  }
};

TEST_P(FolderCreationTest, ShowsPage3FirstThenLooksAtTheFolder) {
  const FolderCase& c = GetParam();
  const std::string folder = FolderText(c.folderText);
  form_->diredInstZEB->SetText(folder);
  QWidget* pageBehindDialog = nullptr;
  // Records the page that is current when a dialog appears. This proves page 3 is already showing
  // before the folder is checked.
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
  // In every row InstallState.InstallFolder stays empty, so this step does not store the folder.
  EXPECT_EQ(InstallState.InstallFolder, "");
}

// "existing/a/b/c" has three missing levels created in one go. "blocker/sub" fails because a file
// stands where a parent folder must be, and "blocker" because the name itself is a file. Both
// failures show the error and end the wizard.
INSTANTIATE_TEST_SUITE_P(
    Folders, FolderCreationTest,
    ::testing::Values(FolderCase{"Exists", "existing", nullptr, false, true},
                      FolderCase{"ThreeLevelsMissing", "existing/a/b/c", nullptr, false, true},
                      FolderCase{"FileInTheWay", "blocker/sub", "Diretório não pôde ser criado!", true,
                                 false},
                      FolderCase{"FileOfThatName", "blocker", "Diretório não pôde ser criado!", true, false}),
    [](const ::testing::TestParamInfo<FolderCase>& row) { return std::string(row.param.name); });

TEST_F(FolderCreationTest, ExistingFolderIsLeftUntouched) {
  const std::string folder = MediaPath("existing");
  form_->diredInstZEB->SetText(folder);
  form_->BitBtn4->click();
  // The existing folder is still empty, so nothing is written into it at this step.
  EXPECT_TRUE(QDir(QString::fromStdString(folder)).isEmpty());
}

// Nothing is created for an empty text (it would have meant "/"): the
// wizard says so and stays on page 2.
TEST_F(FolderCreationTest, EmptyTextIsRefusedOnPage2) {
  // A listing of the media folder taken beforehand, to prove that the refusal created nothing.
  const QStringList before = QDir(media_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  form_->diredInstZEB->SetText("");
  dialogs_->Answer(mrOk);

  form_->BitBtn4->click();

  EXPECT_EQ(dialogs_->Shown(),
            (std::vector<DialogRecord>{{"Warning",
                                        "Pasta de instalação não informada.\rInforme a pasta onde o ZEB "
                                        "será instalado.",
                                        mbOK}}));
  EXPECT_EQ(CurrentPage(), form_->tbsDiretorio);
  EXPECT_FALSE(Ended());
  EXPECT_EQ(QDir(media_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
  // After the refusal the page still works: a valid text moves on to page 3 and its folder is
  // created.
  form_->diredInstZEB->SetText(MediaPath("later"));
  form_->BitBtn4->click();
  EXPECT_EQ(CurrentPage(), form_->tbsInstala);
  EXPECT_TRUE(platform::DirectoryExists(MediaPath("later")));
}

struct RelativeCase {
  const char* name;
  const char* text;
};

// Taken against the folder the installer started in, even after the
// current folder has moved (a failed run leaves it in a staging folder),
// and only once: the edit shows the absolute folder from then on.
TEST_F(FolderCreationTest, RelativeTextIsMadeAbsoluteAgainstTheStartFolderOnce) {
  // The folder the installer started in. Before each press the loop moves the current folder
  // elsewhere.
  const std::string start = platform::GetCurrentDir();
  const RelativeCase rows[] = {{"Plain", "Zebrano"}, {"Nested", "a/b/Zebrano"}, {"Dotted", "./Zeb 2"}};
  QTemporaryDir elsewhere;
  for (const RelativeCase& row : rows) {
    // For example, "./Zeb 2" is expected as start + "/./Zeb 2", with the text kept as typed after
    // the slash.
    const std::string absolute = start + "/" + row.text;
    ASSERT_TRUE(platform::SetCurrentDir(elsewhere.path().toStdString()));
    form_->diredInstZEB->SetText(row.text);

    form_->BitBtn4->click();

    EXPECT_EQ(form_->diredInstZEB->Text(), absolute) << row.name;
    EXPECT_TRUE(platform::DirectoryExists(absolute)) << row.name;
    // Nothing was created under the folder that is current at the time of the press.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty()) << row.name;
    // BitBtn7 returns to page 2 so Continuar can be pressed again. The text must come back
    // unchanged, not resolved a second time.
    form_->BitBtn7->click();
    form_->BitBtn4->click();
    EXPECT_EQ(form_->diredInstZEB->Text(), absolute) << row.name;
    form_->BitBtn7->click();
  }
  EXPECT_TRUE(dialogs_->Shown().empty());
  EXPECT_FALSE(Ended());
  // Puts back the current folder for the tests that follow.
  platform::SetCurrentDir(start);
}

}  // namespace
