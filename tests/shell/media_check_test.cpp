// Page-1 "Continuar": the media markers, looked up in the current folder.
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>

#include "platform/files.h"
#include "session/install_state.h"
#include "wizard_fixture.h"

namespace {

// The exact error texts for disk 1 and disk 2, which differ in wording.
const char kDisk1[] = "Disco de nº 1 não foi descompactado corretamente";
const char kDisk2[] = "Disco nº 2 não foi descompactado corretamente";

struct MediaCase {
  const char* name;
  std::vector<std::string> files;
  std::vector<std::string> folders;
  const char* message;  // nullptr: the media are complete
};

class MediaCheckTest : public WizardTest, public ::testing::WithParamInterface<MediaCase> {};

TEST_P(MediaCheckTest, ReportsTheFirstIncompleteDiskWithPage2Showing) {
  const MediaCase& c = GetParam();
  for (const std::string& name : c.files) AddMediaEntry(name);
  for (const std::string& name : c.folders) AddMediaEntry(name, true);
  StartWizard();
  QWidget* pageBehindDialog = nullptr;
  dialogs_->OnShow([&](const DialogRecord&) { pageBehindDialog = CurrentPage(); });
  if (c.message) dialogs_->Answer(mrOk);

  form_->BitBtn3->click();

  // SourceFolder is the canonical form of the current folder, so links in the temporary path are
  // resolved. It is set even when the check fails.
  EXPECT_EQ(InstallState.SourceFolder, QFileInfo(media_.path()).canonicalFilePath().toStdString());
  EXPECT_EQ(CurrentPage(), form_->tbsDiretorio);
  if (c.message) {
    EXPECT_EQ(dialogs_->Shown(), (std::vector<DialogRecord>{{"Error", c.message, mbOK}}));
    EXPECT_EQ(pageBehindDialog, form_->tbsDiretorio);
  } else {
    EXPECT_TRUE(dialogs_->Shown().empty());
  }
  // Any incomplete disk ends the wizard once its error is closed.
  EXPECT_EQ(Ended(), c.message != nullptr);
}

const std::vector<std::string> kDisk2Files{"disk.2", "ZEB.ex_"};

// Names are matched regardless of letter case, and a folder with a marker's name does not count.
// Disk 1 is checked first, so "Empty" and "OnlyDisk2" both report disk 1. Each disk needs its
// marker and its second file.
INSTANTIATE_TEST_SUITE_P(
    Media, MediaCheckTest,
    ::testing::Values(MediaCase{"Complete", {"disk.1", "ZEB.md_", "disk.2", "ZEB.ex_"}, {}, nullptr},
                      MediaCase{"OtherLetterCase", {"DISK.1", "zeb.MD_", "Disk.2", "zeb.ex_"}, {}, nullptr},
                      MediaCase{"Empty", {}, {}, kDisk1},
                      MediaCase{"Disk1MarkerMissing", {"ZEB.md_", "disk.2", "ZEB.ex_"}, {}, kDisk1},
                      MediaCase{"Disk1SecondFileMissing", {"disk.1", "disk.2", "ZEB.ex_"}, {}, kDisk1},
                      MediaCase{"Disk1MarkerIsAFolder", {"ZEB.md_", "disk.2", "ZEB.ex_"}, {"disk.1"}, kDisk1},
                      MediaCase{"Disk2MarkerMissing", {"disk.1", "ZEB.md_", "ZEB.ex_"}, {}, kDisk2},
                      MediaCase{"Disk2SecondFileMissing", {"disk.1", "ZEB.md_", "disk.2"}, {}, kDisk2},
                      MediaCase{
                          "Disk2SecondFileIsAFolder", {"disk.1", "ZEB.md_", "disk.2"}, {"ZEB.ex_"}, kDisk2},
                      MediaCase{"OnlyDisk2", kDisk2Files, {}, kDisk1}),
    [](const ::testing::TestParamInfo<MediaCase>& row) { return std::string(row.param.name); });

// The source folder is read again at each press, not kept from the first one.
TEST_F(WizardTest, EveryPressReadsTheSourceFolderAgain) {
  AddCompleteMedia();
  QTemporaryDir otherMedia;
  ASSERT_TRUE(otherMedia.isValid());
  for (const char* name : {"disk.1", "ZEB.md_", "disk.2", "ZEB.ex_"}) {
    QFile file(otherMedia.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  StartWizard();
  form_->BitBtn3->click();
  // Goes straight back to the first page, without a button.
  form_->ShowPage(TWizardPage::tbsInicio);
  // Moving the current folder is what makes the second press see the other media.
  ASSERT_TRUE(platform::SetCurrentDir(otherMedia.path().toStdString()));

  form_->BitBtn3->click();

  EXPECT_EQ(InstallState.SourceFolder, QFileInfo(otherMedia.path()).canonicalFilePath().toStdString());
  EXPECT_TRUE(dialogs_->Shown().empty());
}

}  // namespace
