// A full disk: the temporary or the installation folder on a small file
// system stops the run with a message that names the folder and the space,
// and the user's database stays as it was.
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <regex>

#include "install_fixture.h"
#include "platform/event_log.h"
#include "platform/keep_alive.h"
#include "safety/safety_support.h"
#include "session/install_state.h"
#include "sweep_database.h"

namespace {

// A tmpfs of the given size mounted over a new folder for one test.
class TSmallFileSystem {
 public:
  TSmallFileSystem(const std::string& folder, long kilobytes) : folder_(folder) {
    QDir().mkpath(QString::fromStdString(folder));
    const std::string options = "size=" + std::to_string(kilobytes) + "k";
    mounted_ = mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~TSmallFileSystem() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  TSmallFileSystem(const TSmallFileSystem&) = delete;
  TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  std::string folder_;
  bool mounted_ = false;
};

// Writes until the file system is full.
void FillUp(const std::string& file) {
  FILE* ballast = std::fopen(file.c_str(), "wb");
  if (ballast == nullptr) return;
  const std::string block(4096, 'x');
  while (std::fwrite(block.data(), 1, block.size(), ballast) == block.size() && std::fflush(ballast) == 0) {
  }
  std::fclose(ballast);
}

// "Espaço livre insuficiente em FOLDER.\rSão necessários N MB e há M MB livres."
std::regex NotEnoughSpaceIn(const std::string& folder) {
  const std::string escaped = std::regex_replace(folder, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
  return std::regex("Espaço livre insuficiente em " + escaped +
                    R"(\.\rSão necessários [1-9][0-9]* MB e há [0-9]+ MB livres\.)");
}

class FreeSpaceTest : public InstallTest {
 protected:
  // The file system of one folder made small; skipped where mounting is not
  // allowed.
  void MakeSmall(const std::string& folder, long kilobytes) {
    small_ = std::make_unique<TSmallFileSystem>(folder, kilobytes);
    if (!small_->Mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  }
  void TearDown() override {
    platform::SetKeepAliveHook({});
    InstallTest::TearDown();
    small_.reset();
  }

  std::unique_ptr<TSmallFileSystem> small_;
};

TEST_F(FreeSpaceTest, StagingThatDoesNotFitStopsBeforeCopying) {
  MakeSmall(tempFolder_, 2048);
  if (IsSkipped()) return;
  GoToInstallPage(0, installFolder_);
  dialogs_->Answer(mrYes).Answer(mrOk);

  PressInstall();

  ASSERT_EQ(dialogs_->Shown().size(), 2u);
  EXPECT_EQ(dialogs_->Shown()[1].kind, "Error");
  EXPECT_TRUE(std::regex_match(dialogs_->Shown()[1].text, NotEnoughSpaceIn(tempFolder_ + "/")))
      << dialogs_->Shown()[1].text;
  EXPECT_TRUE(Ended());
  EXPECT_FALSE(PathExists(ProductStaging()));
  EXPECT_FALSE(PathExists(Installed("ZEB.mdb")));
}

TEST_F(FreeSpaceTest, AnUpdateThatDoesNotFitKeepsThePreviousDatabase) {
  MakeSmall(installFolder_, 64);
  if (IsSkipped()) return;
  WriteInstalledDatabase(Installed("ZEB.mdb"));
  const std::string previous = ContentOf(Installed("ZEB.mdb"));
  GoToInstallPage(1, installFolder_);
  dialogs_->Answer(mrYes).Answer(mrOk);

  PressInstall();

  ASSERT_EQ(dialogs_->Shown().size(), 2u);
  EXPECT_TRUE(std::regex_match(dialogs_->Shown()[1].text, NotEnoughSpaceIn(installFolder_)))
      << dialogs_->Shown()[1].text;
  EXPECT_EQ(ContentOf(Installed("ZEB.mdb")), previous);
  EXPECT_FALSE(PathExists(Installed("ZEB.BKP")));
}

// The checks passed, then the disk filled up while the data was carried
// over: the swap cannot place the new database and keeps the previous one.
// Enough rows (2,000 readjustments) that the transfer outlasts many turns
// of the keep-alive hook, which runs at most every few milliseconds.
TEST_F(FreeSpaceTest, ADiskThatFillsUpDuringTheUpdateKeepsThePreviousDatabase) {
  MakeSmall(installFolder_, 16384);
  if (IsSkipped()) return;
  WriteInstalledDatabase(Installed("ZEB.mdb"));
  AddUsageRows(Installed("ZEB.mdb"), 25);
  const std::string previous = ContentOf(Installed("ZEB.mdb"));
  GoToInstallPage(1, installFolder_);
  const std::string log = root_ + "/install.log";
  platform::OpenEventLog(log);
  platform::SetKeepAliveHook([this, log] {
    const bool transferring = ContentOf(log).find("table transfer started") != std::string::npos;
    if (transferring && !PathExists(Installed("ballast"))) FillUp(Installed("ballast"));
  });
  dialogs_->Answer(mrYes).Answer(mrOk);

  PressInstall();
  platform::CloseEventLog();
  const std::string staging = ProductStaging();

  ASSERT_EQ(dialogs_->Shown().size(), 2u);
  EXPECT_EQ(dialogs_->Shown()[1],
            (DialogRecord{"Error",
                          "Não foi possível substituir o banco de dados ZEB.mdb (cópia de " + staging +
                              "/ZEB.mdb para " + Installed("ZEB.mdb.novo") +
                              "). O banco de dados anterior foi mantido.",
                          mbOK}));
  EXPECT_EQ(ContentOf(Installed("ZEB.mdb")), previous);
  EXPECT_EQ(QDir(QString::fromStdString(installFolder_)).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"ballast", "ZEB.mdb"}));
}

// Where no file system can be mounted, a file-size limit stands for the full
// disk: the program does not fit into the staging folder.
TEST_F(FreeSpaceTest, AFileSizeLimitStopsStagingWithItsMessage) {
  QProcess installer;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  installer.setProcessEnvironment(environment);
  installer.setWorkingDirectory(QString::fromStdString(media_));
  installer.setChildProcessModifier([] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1 << 20, 1 << 20};
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  installer.start(QString::fromStdString(BuildPath("src/shell/InstalaZEB")),
                  UnattendedArguments(0, installFolder_));
  ASSERT_TRUE(installer.waitForFinished(60000));

  EXPECT_EQ(installer.exitCode(), 1);
  EXPECT_NE(installer.readAllStandardError().toStdString().find(
                PrintedDialog("Error",
                              "Arquivo ZEB.ex_ não pôde ser copiado para a pasta temporária.\rVerifique o "
                              "arquivo na mídia e o espaço livre em " +
                                  ProductStaging() + ".")),
            std::string::npos);
  EXPECT_FALSE(PathExists(Installed("ZEB.exe")));
  EXPECT_EQ(QDir(QString::fromStdString(ProductStaging())).entryList(QDir::Files | QDir::Hidden),
            QStringList{});
}

}  // namespace
