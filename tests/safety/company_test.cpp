// The update in company: the application saving into its database, a
// second installer for the same folder with its own temporary folder, an
// installation folder that overlaps a staging folder, a disk that has room
// for the database but not the program, and an update run twice. Each
// through the real program; the first installer is frozen with SIGSTOP by
// its crash point where the other process has to meet it.
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "install_fixture.h"
#include "safety/safety_support.h"
#include "shell/directory_edit.h"
#include "shell/radio_group.h"
#include "shell/single_installation.h"
#include "sweep_database.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kApplicationRow =
    "INSERT INTO TB_OPERADORA (NR_REGS_OPER, DE_RAZAO_SOCIAL) VALUES ('900001', 'Salva pela aplicação')";

// The installer as its own process, frozen at the first event whose log
// line contains `event`, until Resume.
class TFrozenInstaller {
 public:
  TFrozenInstaller(const std::string& event, const QStringList& arguments, const std::string& media,
                   const std::string& tempFolder, const std::string& systemFolder) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", QString::fromStdString(tempFolder));
    environment.insert("ZEB_SYSTEM_DIR", QString::fromStdString(systemFolder));
    environment.insert("ZEB_CRASH_AT", QString::fromStdString(event));
    environment.insert("ZEB_CRASH_SIGNAL", "STOP");
    process_.setProcessEnvironment(environment);
    process_.setWorkingDirectory(QString::fromStdString(media));
    process_.start(QString::fromStdString(BuildPath("src/shell/InstalaZEB")), arguments);
  }
  ~TFrozenInstaller() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    kill(static_cast<pid_t>(process_.processId()), SIGCONT);
    process_.waitForFinished();
  }
  TFrozenInstaller(const TFrozenInstaller&) = delete;
  TFrozenInstaller& operator=(const TFrozenInstaller&) = delete;

  // False when the run ended without reaching the event.
  bool WaitFrozen() {
    for (int attempt = 0; attempt < 2000; ++attempt) {
      if (process_.state() == QProcess::NotRunning || process_.waitForFinished(0)) return false;
      std::ifstream status("/proc/" + std::to_string(process_.processId()) + "/stat");
      std::string pid, name, state;
      status >> pid >> name >> state;
      if (state == "T") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  TProgramRun ResumeAndFinish() {
    kill(static_cast<pid_t>(process_.processId()), SIGCONT);
    if (!process_.waitForFinished(60000) || process_.exitStatus() != QProcess::NormalExit) return {};
    return {process_.exitCode(), process_.readAllStandardError().toStdString()};
  }

 private:
  QProcess process_;
};

// The application: another process that takes its shared lock on the
// database and saves a row (the zeb-db tool takes the same lock).
TProgramRun ApplicationSaves(const std::string& database, const std::string& sql) {
  QProcess application;
  application.start(QString::fromStdString(BuildPath("tools/zeb-db/zeb-db")),
                    {"exec", QString::fromStdString(database), QString::fromStdString(sql)});
  if (!application.waitForFinished(30000)) return {};
  return {application.exitCode(), application.readAllStandardError().toStdString()};
}

QStringList FilesIn(const std::string& folder) {
  return QDir(QString::fromStdString(folder))
      .entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
}

class CompanyTest : public InstallTest {
 protected:
  // An installed database of version 3.0.0 with a few years of use.
  void InstallPreviousDatabase(const std::string& folder) {
    fs::create_directories(folder);
    WriteInstalledDatabase(folder + "/ZEB.mdb");
    AddUsageRows(folder + "/ZEB.mdb", 3);
    previous_ = ContentOf(folder + "/ZEB.mdb");
  }

  TProgramRun Update(const std::string& folder, const std::string& tempFolder,
                     const QStringList& extra = {}) {
    return RunInstaller(UnattendedArguments(1, folder) + extra, media_, tempFolder, systemFolder_);
  }

  std::string previous_;
};

// While the update owns the database (from its first read until the new
// file has the name), the application's save is refused; once the update
// has ended, the save lands in the new ZEB.mdb and ZEB.BKP is the previous
// database byte for byte.
TEST_F(CompanyTest, TheApplicationCannotSaveWhileTheUpdateOwnsTheDatabase) {
  const std::vector<std::string> freezes = {
      "installed database held",
      "table transfer ended: TB_ITEM_DESP_REAJUSTE",
      "expense items completion ended",
      "ZEB.mdb.novo: ok",
      "database closed: " + Installed("ZEB.mdb.novo"),
      "file renamed: " + Installed("ZEB.mdb") + " -> ",
      "file renamed: " + Installed("ZEB.mdb.novo") + " -> ",
  };
  for (const std::string& freeze : freezes) {
    SCOPED_TRACE(freeze);
    fs::remove_all(installFolder_);
    InstallPreviousDatabase(installFolder_);
    TFrozenInstaller installer(freeze, UnattendedArguments(1, installFolder_), media_, tempFolder_,
                               systemFolder_);
    ASSERT_TRUE(installer.WaitFrozen());

    const TProgramRun meanwhile = ApplicationSaves(Installed("ZEB.mdb"), kApplicationRow);
    const TProgramRun update = installer.ResumeAndFinish();
    const long operators = RowCount(Installed("ZEB.mdb"), "TB_OPERADORA");
    const TProgramRun after = ApplicationSaves(Installed("ZEB.mdb"), kApplicationRow);

    EXPECT_EQ(meanwhile.exitCode, 1);
    EXPECT_TRUE(meanwhile.err.find("já está em uso por outro processo") != std::string::npos ||
                meanwhile.err.find("não foi encontrado") != std::string::npos)
        << meanwhile.err;
    EXPECT_EQ(update.exitCode, 0) << update.err;
    EXPECT_EQ(after.exitCode, 0) << after.err;
    EXPECT_EQ(RowCount(Installed("ZEB.mdb"), "TB_OPERADORA"), operators + 1);
    EXPECT_TRUE(ContentOf(Installed("ZEB.BKP")) == previous_);
  }
}

// The application had the database first: the update stops at once with
// the lock's message and changes nothing.
TEST_F(CompanyTest, AnUpdateThatFindsTheApplicationInTheDatabaseChangesNothing) {
  InstallPreviousDatabase(installFolder_);
  QProcess application;
  application.start("flock", {"-s", QString::fromStdString(Installed("ZEB.mdb")), "sleep", "30"});
  ASSERT_TRUE(application.waitForStarted());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  const TProgramRun update = Update(installFolder_, tempFolder_);
  application.kill();
  application.waitForFinished();

  EXPECT_EQ(update.exitCode, 1);
  EXPECT_NE(
      update.err.find("Message: O arquivo " + Installed("ZEB.mdb") + " já está em uso por outro processo."),
      std::string::npos)
      << update.err;
  EXPECT_TRUE(ContentOf(Installed("ZEB.mdb")) == previous_);
  EXPECT_EQ(FilesIn(installFolder_), QStringList{"ZEB.mdb"});
}

// The second installer, with a temporary folder of its own, meets the
// first one's lock on the installation folder at any stage of its run:
// refused at once, nothing touched; the first completes.
TEST_F(CompanyTest, ASecondInstallerForTheSameFolderIsRefusedWhateverItsTemporaryFolder) {
  const std::string otherTemp = root_ + "/other-tmp";
  const std::vector<std::string> freezes = {"installation folder locked", "ZEB.md_ -> ",
                                            "table transfer started: TB_REAJUSTE", "ZEB.mdb.novo: ok",
                                            "file renamed: " + Installed("ZEB.mdb") + " -> "};
  for (const std::string& freeze : freezes) {
    SCOPED_TRACE(freeze);
    fs::remove_all(installFolder_);
    fs::remove_all(otherTemp);
    fs::create_directories(otherTemp);
    InstallPreviousDatabase(installFolder_);
    TFrozenInstaller first(freeze, UnattendedArguments(1, installFolder_), media_, tempFolder_,
                           systemFolder_);
    ASSERT_TRUE(first.WaitFrozen());
    const QStringList filesWhileFrozen = FilesIn(installFolder_);

    const TProgramRun second = Update(installFolder_, otherTemp);

    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.err.find("Error: Já existe uma instalação do ZEB em andamento na pasta " +
                              installFolder_ + ". Aguarde o término dela antes de iniciar outra."),
              std::string::npos)
        << second.err;
    EXPECT_EQ(FilesIn(installFolder_), filesWhileFrozen);
    EXPECT_FALSE(PathExists(otherTemp + "/InstZEB"));
    const TProgramRun firstRun = first.ResumeAndFinish();
    EXPECT_EQ(firstRun.exitCode, 0) << firstRun.err;
    EXPECT_TRUE(ContentOf(Installed("ZEB.BKP")) == previous_);
  }
}

// A temporary folder that does not exist is made, private; another
// spelling of the temporary folder of a running installer meets its lock.
TEST_F(CompanyTest, TheTemporaryFolderLockIsNeverSkipped) {
  const std::string missingTemp = root_ + "/not-yet/tmp";
  InstallPreviousDatabase(installFolder_);
  const TProgramRun created = Update(installFolder_, missingTemp);
  EXPECT_EQ(created.exitCode, 0) << created.err;
  EXPECT_EQ(ModeOf(missingTemp) & 0777, 0700u);

  const std::string otherFolder = root_ + "/Outra/ZEB";
  InstallPreviousDatabase(otherFolder);
  TFrozenInstaller first("ZEB.md_ -> ", UnattendedArguments(1, installFolder_), media_, tempFolder_,
                         systemFolder_);
  ASSERT_TRUE(first.WaitFrozen());
  const std::string staged = ContentOf(ProductStaging() + "/ZEB.mdb");
  const std::string otherSpelling = root_ + "/TMP";

  const TProgramRun second = Update(otherFolder, otherSpelling);

  EXPECT_EQ(second.exitCode, 1);
  EXPECT_NE(second.err.find(PrintedDialog("Error", kInstallationRunningText)), std::string::npos)
      << second.err;
  EXPECT_TRUE(ContentOf(ProductStaging() + "/ZEB.mdb") == staged);
  EXPECT_FALSE(PathExists(otherSpelling));
  EXPECT_EQ(FilesIn(otherFolder), QStringList{"ZEB.mdb"});
  EXPECT_EQ(first.ResumeAndFinish().exitCode, 0);
}

// An installation folder equal to, inside or containing a staging folder,
// however it is spelt, is refused before anything is copied.
TEST_F(CompanyTest, AnInstallationFolderOverlappingAStagingFolderIsRefused) {
  struct TRow {
    std::string folder, staging;
  };
  fs::create_directories(tempFolder_);
  const std::string product = tempFolder_ + "/InstZEB", runtime = tempFolder_ + "/InstADO";
  fs::create_directories(root_ + "/links");
  fs::create_directory_symlink(tempFolder_, root_ + "/links/temp");
  const std::vector<TRow> rows = {
      {product, product},
      {product + "/ZEB", product},
      {tempFolder_, product},
      {tempFolder_ + "/instzeb", product},
      {root_ + "/links/temp/InstZEB", product},
      {tempFolder_ + "/./x/../InstZEB", product},
      {runtime, runtime},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.folder);
    InstallPreviousDatabase(row.folder);

    const TProgramRun update = Update(row.folder, tempFolder_);

    EXPECT_EQ(update.exitCode, 1);
    EXPECT_NE(update.err.find("Warning: A pasta de instalação " + row.folder +
                              " não pode ser usada: ela coincide com a pasta temporária de instalação " +
                              tempFolder_ + "/" + fs::path(row.staging).filename().string() +
                              ", fica dentro dela ou a contém. Escolha outra pasta de instalação."),
              std::string::npos)
        << update.err;
    EXPECT_EQ(update.err.find("Confirm:"), std::string::npos);
    EXPECT_TRUE(ContentOf(row.folder + "/ZEB.mdb") == previous_);
    EXPECT_FALSE(PathExists(row.folder + "/ZEB.BKP"));
    fs::remove(row.folder + "/ZEB.mdb");
  }
}

// On page 2 the wizard names both folders and stays there.
TEST_F(CompanyTest, PageTwoRefusesTheStagingFolder) {
  StartWizard();
  form_->tpinstal->SetItemIndex(1);
  form_->BitBtn3->click();
  form_->diredInstZEB->SetText(ProductStaging());
  dialogs_->Answer(mrOk);

  form_->BitBtn4->click();

  ASSERT_EQ(dialogs_->Shown().size(), 1u);
  EXPECT_EQ(dialogs_->Shown()[0].kind, "Warning");
  EXPECT_NE(dialogs_->Shown()[0].text.find(ProductStaging()), std::string::npos);
  EXPECT_EQ(CurrentPage(), form_->tbsDiretorio);
  EXPECT_FALSE(Ended());
  EXPECT_FALSE(PathExists(ProductStaging()));
}

// Room for the new database but not for the program: the run stops before
// the swap. And a copy that fails has the system's reason in the log,
// beside the message the user saw.
TEST_F(CompanyTest, SpaceForTheDatabaseButNotTheProgramStopsBeforeTheSwap) {
  fs::create_directories(installFolder_);
  if (mount("tmpfs", installFolder_.c_str(), "tmpfs", 0, "size=2048k") != 0) {
    GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  }
  InstallPreviousDatabase(installFolder_);
  const TProgramRun update = Update(installFolder_, tempFolder_);
  const bool previousKept = ContentOf(Installed("ZEB.mdb")) == previous_;
  const QStringList files = FilesIn(installFolder_);
  umount2(installFolder_.c_str(), MNT_DETACH);

  EXPECT_EQ(update.exitCode, 1);
  EXPECT_NE(update.err.find("Error: Espaço livre insuficiente em " + installFolder_ + ". São necessários"),
            std::string::npos)
      << update.err;
  EXPECT_TRUE(previousKept);
  EXPECT_EQ(files, QStringList{"ZEB.mdb"});
}

TEST_F(CompanyTest, AFailedCopyLogsTheSystemsReason) {
  fs::create_directories(Installed("ZEB.exe"));
  const std::string log = root_ + "/install.log";

  const TProgramRun run = RunInstaller(
      UnattendedArguments(0, installFolder_) + QStringList{"--log=" + QString::fromStdString(log)}, media_,
      tempFolder_, systemFolder_);

  EXPECT_EQ(run.exitCode, 1);
  const std::string logged = ContentOf(log);
  EXPECT_NE(logged.find("-> " + Installed("ZEB.exe") + ": failed (Is a directory)"), std::string::npos)
      << logged;
  EXPECT_NE(logged.find("dialog Error: Arquivo ZEB.exe não pode ser instalado."), std::string::npos)
      << logged;
}

// The same update run again (after one that ended past its swap, or the
// same media twice): the backup of the data from before the first update
// is kept under its version, each time.
TEST_F(CompanyTest, ARepeatedUpdateKeepsThePreUpdateBackup) {
  InstallPreviousDatabase(installFolder_);
  std::vector<std::string> installed = {previous_};
  for (int run = 0; run < 3; ++run) {
    ASSERT_EQ(Update(installFolder_, tempFolder_).exitCode, 0);
    installed.push_back(ContentOf(Installed("ZEB.mdb")));
  }

  EXPECT_TRUE(ContentOf(Installed("ZEB-3.0.0.BKP")) == installed[0]);
  EXPECT_TRUE(ContentOf(Installed("ZEB-3.1.5.BKP")) == installed[1]);
  EXPECT_TRUE(ContentOf(Installed("ZEB.BKP")) == installed[2]);
  EXPECT_EQ(FilesIn(installFolder_),
            (QStringList{"ZEB-3.0.0.BKP", "ZEB-3.1.5.BKP", "ZEB.BKP", "ZEB.exe", "ZEB.mdb"}));
}

}  // namespace
