// What a run killed in the middle of the database swap leaves behind, and
// how the next run puts the user's database back before anything else.
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>

#include "install_fixture.h"
#include "platform/event_log.h"
#include "safety/safety_support.h"
#include "sweep_database.h"

namespace {

// A process that has ended: its id names an abandoned temporary copy.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

std::string TemporaryCopyOf(const std::string& folder, const std::string& name, long pid) {
  return folder + "/." + name + ".zebtmp-" + std::to_string(pid) + "-0";
}

class RecoveryTest : public InstallTest {
 protected:
  void SetUp() override {
    InstallTest::SetUp();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(installFolder_)));
    log_ = root_ + "/install.log";
    platform::OpenEventLog(log_);
  }
  void TearDown() override {
    platform::CloseEventLog();
    InstallTest::TearDown();
  }

  // The swap was killed between its renames: the previous database is the
  // backup, the checked new one is still under its temporary name, and a
  // copy of it was abandoned half-way by an earlier crash.
  void LeaveInterruptedSwap() {
    WriteInstalledDatabase(Installed("ZEB.BKP"));
    previous_ = ContentOf(Installed("ZEB.BKP"));
    WriteFile(Installed("ZEB.mdb.novo"), "the new database, complete");
    WriteFile(TemporaryCopyOf(installFolder_, "ZEB.mdb.novo", EndedProcess()), "half a copy");
  }

  DialogRecord Restored() const {
    return {"Information",
            "A atualização anterior foi interrompida antes de terminar.\rO banco de dados anterior, " +
                Installed("ZEB.BKP") + ", voltou a ser " + Installed("ZEB.mdb") + ".",
            mbOK};
  }

  // Names in the installation folder, hidden ones included.
  std::string FolderEntries() const {
    return QDir(QString::fromStdString(installFolder_))
        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)
        .join(QLatin1Char(' '))
        .toStdString();
  }

  std::string log_, previous_;
};

TEST_F(RecoveryTest, UpdatePutsTheBackupBackThenUpdatesIt) {
  LeaveInterruptedSwap();
  GoToInstallPage(1, installFolder_);
  dialogs_->Answer(mrYes).Answer(mrOk).Answer(mrOk);

  PressInstall();

  EXPECT_EQ(dialogs_->Shown(), (std::vector<DialogRecord>{Confirmation(), Restored(), Completion()}));
  EXPECT_EQ(ContentOf(Installed("ZEB.BKP")), previous_);
  EXPECT_EQ(DatabaseProblem(Installed("ZEB.mdb")), "");
  EXPECT_EQ(RowCount(Installed("ZEB.mdb"), "TB_OPERADORA"), 3);
  EXPECT_EQ(FolderEntries(), "ZEB.BKP ZEB.exe ZEB.mdb");
  EXPECT_NE(ContentOf(log_).find("interrupted update: the previous database " + Installed("ZEB.BKP") +
                                 " is " + Installed("ZEB.mdb") + " again"),
            std::string::npos)
      << ContentOf(log_);
}

// The user's data is in the backup: a new installation would otherwise put
// an empty database beside it, and the next update would replace it.
TEST_F(RecoveryTest, NewInstallationPutsTheBackupBackAndDeclines) {
  LeaveInterruptedSwap();
  GoToInstallPage(0, installFolder_);
  dialogs_->Answer(mrYes).Answer(mrOk).Answer(mrOk);

  PressInstall();

  EXPECT_EQ(dialogs_->Shown(),
            (std::vector<DialogRecord>{Confirmation(),
                                       Restored(),
                                       {"Warning",
                                        "Existe um arquivo de dados na pasta de instalação.\rUtilize a "
                                        "opção de instalação \"Atualização\".",
                                        mbOK}}));
  EXPECT_EQ(ContentOf(Installed("ZEB.mdb")), previous_);
  EXPECT_EQ(FolderEntries(), "ZEB.mdb");
}

// A ZEB.BKP without the swap's mark beside it is the user's own backup:
// it stays exactly as it is, whatever the run does.
struct LoneBackupCase {
  const char* name;
  int installType;
  const char* warning;  // nullptr: the run completes
  const char* entries;
};
void PrintTo(const LoneBackupCase& row, std::ostream* out) { *out << row.name; }

class LoneBackupTest : public RecoveryTest, public ::testing::WithParamInterface<LoneBackupCase> {};

TEST_P(LoneBackupTest, StaysExactlyAsItIs) {
  const LoneBackupCase& row = GetParam();
  WriteInstalledDatabase(Installed("ZEB.BKP"));
  const std::string backup = ContentOf(Installed("ZEB.BKP"));
  GoToInstallPage(row.installType, installFolder_);
  dialogs_->Answer(mrYes).Answer(mrOk);

  PressInstall();

  const DialogRecord end = row.warning == nullptr ? Completion() : DialogRecord{"Warning", row.warning, mbOK};
  EXPECT_EQ(dialogs_->Shown(), (std::vector<DialogRecord>{Confirmation(), end}));
  EXPECT_EQ(ContentOf(Installed("ZEB.BKP")), backup);
  EXPECT_EQ(FolderEntries(), row.entries);
  EXPECT_EQ(ContentOf(log_).find("interrupted update"), std::string::npos) << ContentOf(log_);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LoneBackupTest,
    ::testing::Values(
        LoneBackupCase{"NewInstallationInstallsBesideIt", 0, nullptr, "ZEB.BKP ZEB.exe ZEB.mdb"},
        LoneBackupCase{"UpdateFindsNoDatabase", 1,
                       "Banco de dados do ZEB não foi localizado.\rVerifique pasta de instalação correta.",
                       "ZEB.BKP"}),
    NameOfRow);

// Something standing in the way of the backup's name: the run stops and
// says where the user's database is, rather than install beside it.
TEST_F(RecoveryTest, ABackupThatCannotBePutBackStopsTheRun) {
  LeaveInterruptedSwap();
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Installed("ZEB.mdb"))));
  GoToInstallPage(0, installFolder_);
  dialogs_->Answer(mrYes).Answer(mrOk);

  PressInstall();

  EXPECT_EQ(dialogs_->Shown(),
            (std::vector<DialogRecord>{
                Confirmation(),
                {"Error",
                 "A atualização anterior foi interrompida antes de terminar, e o banco de dados anterior, " +
                     Installed("ZEB.BKP") + ", não pôde voltar a ser " + Installed("ZEB.mdb") +
                     ".\rVerifique as permissões da pasta de instalação.",
                 mbOK}}));
  EXPECT_TRUE(Ended());
  EXPECT_EQ(ContentOf(Installed("ZEB.BKP")), previous_);
  EXPECT_FALSE(PathExists(ProductStaging()));
}

TEST_F(RecoveryTest, NoAtTheConfirmationLeavesTheFolderAsItIs) {
  LeaveInterruptedSwap();
  const std::string before = FolderEntries();
  GoToInstallPage(1, installFolder_);
  dialogs_->Answer(mrNo);

  PressInstall();

  EXPECT_EQ(FolderEntries(), before);
}

// With the installed database in place the backup is the user's older
// one; only what a killed run left half-way goes, and a copy another
// process is still writing stays.
TEST_F(RecoveryTest, WithTheDatabaseInPlaceOnlyLeftoversGo) {
  WriteInstalledDatabase(Installed("ZEB.mdb"));
  WriteFile(Installed("ZEB.BKP"), "an older backup");
  WriteFile(Installed("ZEB.mdb.novo"), "a new database never put in place");
  WriteFile(TemporaryCopyOf(installFolder_, "ZEB.exe", EndedProcess()), "half a program");
  QProcess writer;
  writer.start("sleep", {"30"});
  ASSERT_TRUE(writer.waitForStarted());
  const std::string live = TemporaryCopyOf(installFolder_, "ZEB.exe", writer.processId());
  WriteFile(live, "being written");
  const std::string previous = ContentOf(Installed("ZEB.mdb"));
  GoToInstallPage(0, installFolder_);
  dialogs_->Answer(mrYes).Answer(mrOk);

  PressInstall();

  EXPECT_EQ(ContentOf(Installed("ZEB.mdb")), previous);
  EXPECT_EQ(ContentOf(Installed("ZEB.BKP")), "an older backup");
  EXPECT_FALSE(PathExists(Installed("ZEB.mdb.novo")));
  EXPECT_EQ(FolderEntries(), live.substr(installFolder_.size() + 1) + " ZEB.BKP ZEB.mdb");
  writer.kill();
  writer.waitForFinished();
}

}  // namespace
