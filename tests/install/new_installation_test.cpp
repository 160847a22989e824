// A new installation through the real wizard, from "Instalar" to the end.
#include <QLabel>

#include "install/runtime_setup.h"
#include "install_fixture.h"
#include "session/install_state.h"
#include "shell/animation.h"

namespace {

class NewInstallationTest : public InstallTest {
 protected:
  // The program and database must match the media's .ex_ and .md_ files byte for byte in the
  // installation folder, and the library must match midas.dl_ in the system folder.
  void ExpectInstalledAsShipped() {
    EXPECT_EQ(ReadFile(Installed("ZEB.exe")), ReadFile(Media("ZEB.ex_")));
    EXPECT_EQ(ReadFile(Installed("ZEB.mdb")), ReadFile(Media("ZEB.md_")));
    EXPECT_EQ(ReadFile(System("midas.dll")), ReadFile(Media("midas.dl_")));
  }
};

TEST_F(NewInstallationTest, CompletesWithEveryFileInPlaceAndTheStagingGone) {
  GoToInstallPage(0, installFolder_);
  // A zeb.ini already in the installation folder is still there when the completion dialog shows,
  // and is gone once PressInstall returns.
  WriteFile(Installed("zeb.ini"), "[ZEB]\n");
  bool iniPresentAtCompletion = false;
  // The callback runs as each dialog is shown, before its scripted answer, which lets the test
  // sample the file system at that moment.
  dialogs_->OnShow([&](const DialogRecord& dialog) {
    if (dialog == Completion()) iniPresentAtCompletion = PathExists(Installed("zeb.ini"));
  });
  // Answers are used in order: Yes for the confirmation, then OK for the completion.
  dialogs_->Answer(mrYes).Answer(mrOk);

  PressInstall();

  EXPECT_EQ(dialogs_->Shown(), (std::vector<DialogRecord>{Confirmation(), Completion()}));
  ExpectInstalledAsShipped();
  EXPECT_TRUE(iniPresentAtCompletion);
  EXPECT_FALSE(PathExists(Installed("zeb.ini")));
  EXPECT_FALSE(PathExists(ProductStaging()));
  EXPECT_FALSE(PathExists(RuntimeStaging()));
  EXPECT_TRUE(SetupRuns().empty()) << "the staged database opens: no setup";
  EXPECT_TRUE(Ended());
  // At the end the message label is visible and the animation is hidden again.
  EXPECT_FALSE(form_->lblMsgInstala->isHidden());
  EXPECT_TRUE(form_->anmIntala->isHidden());
  // The system folder is taken from ZEB_SYSTEM_DIR, which SetUp points into the scratch folder.
  EXPECT_EQ(InstallState.SystemFolder, systemFolder_);
}

// Answering No leaves the installation folder from page 2 recorded but no system folder, nothing
// staged or installed, and the wizard still on the install page.
TEST_F(NewInstallationTest, NoAtTheConfirmationChangesNothing) {
  GoToInstallPage(0, installFolder_);
  dialogs_->Answer(mrNo);

  PressInstall();

  EXPECT_EQ(dialogs_->Shown(), std::vector<DialogRecord>{Confirmation()});
  EXPECT_EQ(InstallState.InstallFolder, installFolder_);
  EXPECT_TRUE(InstallState.SystemFolder.empty());
  EXPECT_FALSE(PathExists(ProductStaging()));
  EXPECT_FALSE(PathExists(Installed("ZEB.exe")));
  EXPECT_FALSE(Ended());
  EXPECT_EQ(CurrentPage(), form_->tbsInstala);
  EXPECT_TRUE(form_->lblMsgInstala->isHidden());
}

struct PreCheckCase {
  const char* name;
  int installType;
  bool databaseInstalled;
  const char* warning;
  // A pointer to the form member of the page the wizard must return to, read through
  // (*form_).*page.
  QWidget* TfrmInstala::*page;
};
// Lets gtest print a failing row by its name.
void PrintTo(const PreCheckCase& row, std::ostream* out) { *out << row.name; }

class PreCheckTest : public InstallTest, public ::testing::WithParamInterface<PreCheckCase> {};

// The checks run after the confirmation and before any staging, so a warning leaves the temporary
// folder untouched.
TEST_P(PreCheckTest, WarnsAndReturnsToItsPageWithoutStaging) {
  const PreCheckCase& row = GetParam();
  GoToInstallPage(row.installType, installFolder_);
  // Any file named ZEB.mdb counts as an installed database; its content does not matter.
  if (row.databaseInstalled) WriteFile(Installed("ZEB.mdb"), "installed");
  dialogs_->Answer(mrYes).Answer(mrOk);

  PressInstall();

  EXPECT_EQ(dialogs_->Shown(), (std::vector<DialogRecord>{Confirmation(), {"Warning", row.warning, mbOK}}));
  EXPECT_EQ(CurrentPage(), (*form_).*row.page);
  EXPECT_FALSE(Ended());
  EXPECT_TRUE(form_->anmIntala->isHidden());
  EXPECT_FALSE(PathExists(ProductStaging()));
  EXPECT_TRUE(InstallState.SystemFolder.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PreCheckTest,
    ::testing::Values(
        PreCheckCase{"UpdateWithoutDatabase", 1, false,
                     "Banco de dados do ZEB não foi localizado.\rVerifique pasta de instalação correta.",
                     &TfrmInstala::tbsDiretorio},
        PreCheckCase{"NewOverInstalledDatabase", 0, true,
                     "Existe um arquivo de dados na pasta de instalação.\rUtilize a opção de "
                     "instalação \"Atualização\".",
                     &TfrmInstala::tbsInicio}),
    NameOfRow);

// Staged files with the same names are overwritten. The product staging folder is removed
// entirely, while the runtime staging folder loses only setup.exe and keeps the unrelated
// notes.txt.
TEST_F(NewInstallationTest, ReusesStagingFoldersOfAnEarlierRunAndRemovesOnlyOurFiles) {
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(ProductStaging())));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(RuntimeStaging())));
  for (const char* name : {"ZEB.exe", "ZEB.mdb", "midas.dll"}) {
    WriteFile(ProductStaging() + "/" + name, "left by an earlier run");
  }
  WriteFile(RuntimeStaging() + "/setup.exe", "left by an earlier run");
  WriteFile(RuntimeStaging() + "/notes.txt", "not ours");
  GoToInstallPage(0, installFolder_);
  dialogs_->Answer(mrYes).Answer(mrOk);

  PressInstall();

  EXPECT_EQ(dialogs_->Shown(), (std::vector<DialogRecord>{Confirmation(), Completion()}));
  ExpectInstalledAsShipped();
  EXPECT_FALSE(PathExists(ProductStaging()));
  // QDir::Files lists regular files only, so the only thing checked is which files remain.
  EXPECT_EQ(QDir(QString::fromStdString(RuntimeStaging())).entryList(QDir::Files),
            QStringList{QStringLiteral("notes.txt")});
}

// The media may ship no library: nothing is installed in its place, not
// even one staged by an earlier run.
TEST_F(NewInstallationTest, WithoutTheLibraryOnTheMediaCompletesWithoutInstallingOne) {
  // With the media library removed, the stale midas.dll in staging must not reach the system
  // folder.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(Media("midas.dl_"))));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(ProductStaging())));
  WriteFile(ProductStaging() + "/midas.dll", "left by an earlier run");
  GoToInstallPage(0, installFolder_);
  dialogs_->Answer(mrYes).Answer(mrOk);

  PressInstall();

  EXPECT_EQ(dialogs_->Shown(), (std::vector<DialogRecord>{Confirmation(), Completion()}));
  EXPECT_FALSE(PathExists(System("midas.dll")));
  EXPECT_EQ(ReadFile(Installed("ZEB.exe")), ReadFile(Media("ZEB.ex_")));
  EXPECT_FALSE(PathExists(ProductStaging()));
}

// A copy that fails stops the run with a message naming the file; a
// folder standing at the target makes each copy fail.
enum class TFolder { staging, install, system };

struct FailedCopyCase {
  const char* name;
  TFolder folder;
  const char* blockedName;
  // Only the first {folder} is replaced.
  const char* message;  // "{folder}" stands for the folder
};
void PrintTo(const FailedCopyCase& row, std::ostream* out) { *out << row.name; }

class FailedCopyTest : public InstallTest, public ::testing::WithParamInterface<FailedCopyCase> {
 protected:
  // The final return is reached only by a value outside the three listed ones.
  std::string FolderOf(TFolder folder) const {
    switch (folder) {
      case TFolder::staging:
        return ProductStaging();
      case TFolder::install:
        return installFolder_;
      case TFolder::system:
        return systemFolder_;
    }
    return {};
  }
};

TEST_P(FailedCopyTest, StopsWithAClearErrorInsteadOfCompleting) {
  const FailedCopyCase& row = GetParam();
  const std::string folder = FolderOf(row.folder);
  // A non-empty folder with the file's name stands at the target, so the copy to that path fails.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/" + row.blockedName + "/inside")));
  std::string message = row.message;
  // 8 is the length of {folder}: with folder /s/tmp/InstZEB, "em {folder}." becomes "em
  // /s/tmp/InstZEB.".
  if (const size_t at = message.find("{folder}"); at != std::string::npos) {
    message.replace(at, 8, folder);
  }
  GoToInstallPage(0, installFolder_);
  dialogs_->Answer(mrYes).Answer(mrOk);

  PressInstall();

  // Unlike the pre-check warnings, a copy error ends the wizard after its OK.
  EXPECT_EQ(dialogs_->Shown(), (std::vector<DialogRecord>{Confirmation(), {"Error", message, mbOK}}));
  EXPECT_TRUE(Ended());
}

// Staging failures name the media file and the temporary folder, installation failures name the
// installed file, and only the library failure names the system folder.
INSTANTIATE_TEST_SUITE_P(
    Rows, FailedCopyTest,
    ::testing::Values(
        FailedCopyCase{"StagedProgram", TFolder::staging, "ZEB.exe",
                       "Arquivo ZEB.ex_ não pôde ser copiado para a pasta temporária.\rVerifique o "
                       "arquivo na mídia e o espaço livre em {folder}."},
        FailedCopyCase{"StagedDatabase", TFolder::staging, "ZEB.mdb",
                       "Arquivo ZEB.md_ não pôde ser copiado para a pasta temporária.\rVerifique o "
                       "arquivo na mídia e o espaço livre em {folder}."},
        FailedCopyCase{"StagedLibrary", TFolder::staging, "midas.dll",
                       "Arquivo midas.dl_ não pôde ser copiado para a pasta temporária.\rVerifique "
                       "o arquivo na mídia e o espaço livre em {folder}."},
        FailedCopyCase{"InstalledDatabase", TFolder::install, "ZEB.mdb",
                       "Arquivo ZEB.mdb não pode ser instalado.\rVerifique se o arquivo está em uso."},
        FailedCopyCase{"InstalledProgram", TFolder::install, "ZEB.exe",
                       "Arquivo ZEB.exe não pode ser instalado.\rVerifique se o arquivo está em uso."},
        FailedCopyCase{"InstalledLibrary", TFolder::system, "midas.dll",
                       "Arquivo midas.dll não pode ser instalado em {folder}.\rVerifique se o "
                       "arquivo está em uso."}),
    NameOfRow);

}  // namespace
