// The data-access runtime of a new installation: staging of its files, the
// trial opening of the staged database, the disk markers and the setup.
#include <QDir>
#include <QFile>

#include "install/runtime_setup.h"
#include "install_fixture.h"
#include "platform/files.h"
#include "session/install_state.h"

namespace {

class RuntimeSetupTest : public InstallTest {
 protected:
  // A media database that the engine cannot open.
  void BreakShippedDatabase() { WriteFile(Media("ZEB.md_"), "not a database\n"); }

  // The end of a run whose media database still does not open after the
  // setup: nothing is installed.
  DialogRecord MediaDatabaseNotUsable() const {
    return {"Error",
            "O banco de dados da mídia, " + media_ +
                "/ZEB.md_, não pôde ser aberto (file is encrypted or is "
                "not a database: " +
                ProductStaging() + "/ZEB.mdb).\rNada foi instalado.",
            mbOK};
  }
  void ExpectNothingInstalled() const {
    EXPECT_FALSE(PathExists(Installed("ZEB.mdb")));
    EXPECT_FALSE(PathExists(Installed("ZEB.exe")));
    EXPECT_FALSE(PathExists(System("midas.dll")));
  }
};

struct MarkerCase {
  const char* name;
  std::vector<const char*> missing;
  const char* error;  // empty: the setup runs and the installation completes
};
void PrintTo(const MarkerCase& row, std::ostream* out) { *out << row.name; }

class DiskMarkerTest : public RuntimeSetupTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(DiskMarkerTest, DecidesBetweenAnErrorAndTheSetup) {
  const MarkerCase& row = GetParam();
  BreakShippedDatabase();
  for (const char* marker : row.missing) ASSERT_TRUE(QFile::remove(QString::fromStdString(Media(marker))));
  GoToInstallPage(0, installFolder_);
  dialogs_->Answer(mrYes).Answer(mrOk);

  PressInstall();

  EXPECT_TRUE(Ended());
  if (*row.error != '\0') {
    EXPECT_EQ(dialogs_->Shown(), (std::vector<DialogRecord>{Confirmation(), {"Error", row.error, mbOK}}));
    EXPECT_TRUE(SetupRuns().empty());
    EXPECT_EQ(platform::GetCurrentDir(), media_);
    EXPECT_TRUE(PathExists(ProductStaging() + "/ZEB.mdb")) << "staging stays for the next run";
    EXPECT_TRUE(PathExists(RuntimeStaging() + "/setup.exe"));
    return;
  }
  // The setup ran, and the database was tried again after it.
  EXPECT_EQ(SetupRuns(), std::vector<std::string>{"folder=" + RuntimeStaging() + " args=/qnt"});
  EXPECT_EQ(dialogs_->Shown(), (std::vector<DialogRecord>{Confirmation(), MediaDatabaseNotUsable()}));
  ExpectNothingInstalled();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DiskMarkerTest,
    ::testing::Values(
        MarkerCase{"Disk3Missing", {"disk.3"}, "Disco nº 1 do ADO não foi descompactado corretamente"},
        MarkerCase{
            "BothMissing", {"disk.3", "disk.4"}, "Disco nº 1 do ADO não foi descompactado corretamente"},
        MarkerCase{"Disk4Missing", {"disk.4"}, "Disco nº 2 do ADO não foi descompactado corretamente"},
        MarkerCase{"BothPresent", {}, ""}),
    NameOfRow);

// The setup's own failure to start is not reported; the database that
// still does not open is.
TEST_F(RuntimeSetupTest, ASetupThatCannotStartIsNotReportedButTheDatabaseIs) {
  BreakShippedDatabase();
  ASSERT_TRUE(QFile::remove(QString::fromStdString(Media("setup.exe"))));
  GoToInstallPage(0, installFolder_);
  dialogs_->Answer(mrYes).Answer(mrOk);

  PressInstall();

  EXPECT_EQ(dialogs_->Shown(), (std::vector<DialogRecord>{Confirmation(), MediaDatabaseNotUsable()}));
  EXPECT_TRUE(SetupRuns().empty());
  ExpectNothingInstalled();
}

// Only the owner's write bit is added; the other bits stay as on the media.
TEST_F(RuntimeSetupTest, ReadOnlyMediaGiveWritableStagedCopies) {
  for (const char* name : DataAccessRuntimeFiles) {
    ASSERT_EQ(chmod(Media(name).c_str(), std::string(name) == "setup.exe" ? 0555 : 0444), 0);
  }
  BreakShippedDatabase();
  ASSERT_TRUE(QFile::remove(QString::fromStdString(Media("disk.3"))));
  GoToInstallPage(0, installFolder_);
  dialogs_->Answer(mrYes).Answer(mrOk);

  PressInstall();

  for (const char* name : DataAccessRuntimeFiles) {
    const unsigned expected = std::string(name) == "setup.exe" ? 0755 : 0644;
    EXPECT_EQ(ModeOf(RuntimeStaging() + "/" + name), expected) << name;
  }
}

TEST_F(RuntimeSetupTest, RunAndWaitStartsFromTheCurrentFolderAndWaits) {
  ASSERT_TRUE(platform::SetCurrentDir(media_));

  EXPECT_TRUE(RunAndWait("Setup.Exe", "/qnt", SW_HIDE));
  EXPECT_EQ(SetupRuns(), std::vector<std::string>{"folder=" + media_ + " args=/qnt"});
  EXPECT_FALSE(RunAndWait("no-such-program", "/qnt", SW_HIDE));
}

}  // namespace
