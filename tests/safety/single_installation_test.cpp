// One installation at a time per temporary folder, guarded by a lock that
// dies with the process that holds it.
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <thread>

#include "install_fixture.h"
#include "platform/event_log.h"
#include "platform/folder_lock.h"
#include "safety/safety_support.h"
#include "shell/command_line.h"
#include "shell/single_installation.h"

namespace {

using platform::FolderLock;
using platform::FolderLockResult;

class SingleInstallationTest : public InstallTest {
 protected:
  // The folder with a trailing slash, the form in which these tests hand it to FolderLock and
  // RefuseSecondInstallation.
  std::string Temp() const { return tempFolder_ + "/"; }

  // Polls until the log shows that the installer is past its start.
  static bool WizardShownSoon(const std::string& log) {
    // 400 polls 25 ms apart give the installer about ten seconds to log its first page.
    for (int attempt = 0; attempt < 400; ++attempt) {
      if (ContentOf(log).find("page shown: tbsInicio") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }
};

TEST_F(SingleInstallationTest, TheFolderLockIsExclusiveUntilItsHolderGoes) {
  // Held on the heap so reset() can destroy it in the middle of the test, which releases its lock
  // before second tries again.
  auto first = std::make_unique<FolderLock>();
  FolderLock second;

  EXPECT_EQ(first->Lock(Temp()), FolderLockResult::locked);
  EXPECT_EQ(second.Lock(Temp()), FolderLockResult::heldElsewhere);
  first.reset();
  EXPECT_EQ(second.Lock(Temp()), FolderLockResult::locked);
  FolderLock missing;
  // A folder that does not exist gives unavailable, a result distinct from heldElsewhere.
  EXPECT_EQ(missing.Lock(root_ + "/absent/"), FolderLockResult::unavailable);
}

TEST_F(SingleInstallationTest, TheWizardSaysSoAndEnds) {
  FolderLock running;
  ASSERT_EQ(running.Lock(Temp()), FolderLockResult::locked);
  const std::string log = root_ + "/refused.log";
  TCommandLine wizard = ParseCommandLine({"--log=" + log});
  dialogs_->Answer(mrOk);
  FolderLock second;

  // With the folder already locked by running, the refusal shows one error, logs why and returns
  // 0.
  EXPECT_EQ(RefuseSecondInstallation(second, Temp(), wizard), 0);

  EXPECT_EQ(dialogs_->Shown(), (std::vector<DialogRecord>{{"Error", kInstallationRunningText, mbOK}}));
  EXPECT_NE(ContentOf(log).find("InstalaZEB not started: another installation is running"),
            std::string::npos);
}

// The first installer sits on its first page; a second one started meanwhile
// touches nothing. Once the first is killed, nothing blocks the next run.
TEST_F(SingleInstallationTest, ASecondInstallerIsRefusedWhileTheFirstRuns) {
  QProcess first;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The offscreen platform lets the wizard run without a display.
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  first.setProcessEnvironment(environment);
  first.setWorkingDirectory(QString::fromStdString(media_));
  const std::string log = root_ + "/first.log";
  first.start(QString::fromStdString(BuildPath("src/shell/InstalaZEB")),
              {QString::fromStdString("--log=" + log)});
  // Waiting for the first page makes sure the first installer holds the lock before the second one
  // starts.
  ASSERT_TRUE(WizardShownSoon(log));

  const TProgramRun refused =
      RunInstaller(UnattendedArguments(0, installFolder_), media_, tempFolder_, systemFolder_);

  // The refused unattended run exits with 1 and prints the same error text on standard error.
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find(PrintedDialog("Error", kInstallationRunningText) + "\n"), std::string::npos)
      << refused.err;
  // Neither the installation folder nor the staging folder exists, so the refusal came before any
  // work.
  EXPECT_FALSE(PathExists(installFolder_));
  EXPECT_FALSE(PathExists(ProductStaging()));

  // The kill gives the first installer no chance to clean up. The next run can still succeed only
  // because the lock goes away with its process.
  first.kill();
  first.waitForFinished();
  const TProgramRun next =
      RunInstaller(UnattendedArguments(0, installFolder_), media_, tempFolder_, systemFolder_);
  EXPECT_EQ(next.exitCode, 0) << next.err;
}

}  // namespace
