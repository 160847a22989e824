// The unattended update of the demo's older installation, as its own process
// started from the media folder.
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdlib>

#include "update/update_fixture.h"

namespace {

// Runs the built installer as a separate process against an older installation made by the demo
// tool, then checks the installed database through the fixture's helpers. Each test gets a fresh
// temporary root. SetUp runs the demo tool there, which creates a "media" folder and an older
// installation in "inst". UnattendedUpdate then starts the installer from "media" with
// "--unattended --type=update" and the installation folder. Both programs run with TMPDIR and
// ZEB_SYSTEM_DIR pointed at the root's "tmp" folder. A test reads the installed "ZEB.mdb" before
// the update, so the backup can be compared with it byte for byte afterwards.
std::string BuildPath(const std::string& relative) {
  // ZEB_BUILD_DIR in the environment takes precedence; otherwise the compile-time
  // ZEB_DEFAULT_BUILD_DIR is used.
  const char* build = std::getenv("ZEB_BUILD_DIR");
  return std::string(build ? build : ZEB_DEFAULT_BUILD_DIR) + "/" + relative;
}

struct TProcessOutcome {
  // Stays -1 when the program did not end normally within the time limit, so an exit-code
  // assertion fails with that value.
  int exitCode = -1;
  std::string err;
};

TProcessOutcome RunProgram(const std::string& program, const QStringList& arguments,
                           const std::string& folder, const std::string& tempFolder) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("TMPDIR", QString::fromStdString(tempFolder));
  environment.insert("ZEB_SYSTEM_DIR", QString::fromStdString(tempFolder));
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(QString::fromStdString(folder));
  process.start(QString::fromStdString(program), arguments);
  // A program still running after 60 s, or one that crashed, yields the default outcome: exit code
  // -1 and empty error text.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return {};
  return {process.exitCode(), process.readAllStandardError().toStdString()};
}

class UpdateEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = dir_.path().toStdString();
    std::filesystem::create_directories(root_ + "/tmp");
    // The demo tool runs in root_ itself, so its "media" and "inst" arguments become folders
    // beside "tmp".
    const TProcessOutcome demo =
        RunProgram(BuildPath("tools/demo/zeb-make-demo"), {"media", "--old-db=inst"}, root_, root_ + "/tmp");
    // An ASSERT in SetUp stops the test, so no test runs against a half-made installation.
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
  }

  TProcessOutcome UnattendedUpdate() {
    // The installer's working folder is "media", as when it is started from the media.
    return RunProgram(BuildPath("src/shell/InstalaZEB"),
                      {"--unattended", "--type=update", QString::fromStdString("--folder=" + Installation())},
                      root_ + "/media", root_ + "/tmp");
  }

  std::string Installation() const { return root_ + "/inst"; }

 private:
  QTemporaryDir dir_;
  std::string root_;
};

TEST_F(UpdateEndToEndTest, OlderInstallationIsUpdatedAndKeptAsTheBackup) {
  // Read before the update so the test can check that ZEB.BKP is exactly the database that was
  // there before.
  const std::string previous = ReadBytes(Installation() + "/ZEB.mdb");

  const TProcessOutcome installer = UnattendedUpdate();

  ASSERT_EQ(installer.exitCode, 0) << installer.err;
  EXPECT_EQ(ReadBytes(Installation() + "/ZEB.BKP"), previous);
  EXPECT_EQ(Rows(Installation(),
                 "SELECT NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, VERSAO_ZEB FROM TB_COMUNICADO"),
            (std::vector<std::string>{"312345|2005-05-01|1|2.0.7", "312345|2006-05-01|2|3.0.1",
                                      "405671|2006-03-01|1|3.0.0", "405671|2006-07-01|2|3.1.5",
                                      "358902|2006-06-01|1|3.1.5", "358902|2006-09-01|2|3.1.5"}));
  EXPECT_EQ(Rows(Installation(),
                 "SELECT NR_REGS_OPER, SEQ_COMUNICADO, SEQ_PLANO, CD_MOTIVO_REAJUSTE, LG_INT_FRANQ_COPART,"
                 " PC_REAJ_COPART_FRANQ, CD_PLANO_OPER FROM TB_REAJUSTE"),
            (std::vector<std::string>{"312345|1|1|1|N|0|A-100", "312345|2|1|\\N|S|5.5|999999999",
                                      "312345|2|2|2|N|0|\\N", "405671|1|1|1|S|10|F-01",
                                      "405671|1|2|1|S|10|E-01", "405671|2|1|3|N|0|F-01",
                                      "358902|1|1|1|S|0|I-10", "358902|2|1|\\N|S|0|999999999"}));
  // Codes outside the set are dropped from the communiqués of 3.0.0 on; each
  // readjustment with co-payment of those communiqués has all 15 codes.
  EXPECT_EQ(
      Rows(Installation(), "SELECT * FROM TB_ITEM_DESP_REAJUSTE WHERE CD_ITEM_DESP_ASST IN (1, 8, 24, 36)"),
      std::vector<std::string>{});
  // One communiqué of operator 358902 alone must carry the complete set of 15 expense codes.
  EXPECT_EQ(Rows(Installation(),
                 "SELECT * FROM TB_ITEM_DESP_REAJUSTE WHERE SEQ_COMUNICADO = 2 AND NR_REGS_OPER = '358902'")
                .size(),
            15u);
  EXPECT_EQ(Rows(Installation(), "SELECT * FROM TB_ITEM_DESP_REAJUSTE").size(), 77u);
}

TEST_F(UpdateEndToEndTest, RunningApplicationRefusesTheUpdateUntilItEnds) {
  const std::string previous = ReadBytes(Installation() + "/ZEB.mdb");
  QProcess application;
  // Inside "sh -c", $0 is the first argument after the script, here the database path. File
  // descriptor 9 holds a shared flock on that path, as a running application would. "locked" is
  // echoed only once the lock is held, and "exec sleep" keeps descriptor 9 open for up to 60 s.
  application.start("sh", {"-c", "exec 9<\"$0\"; flock -s 9; echo locked; exec sleep 60",
                           QString::fromStdString(Installation() + "/ZEB.mdb")});
  // Waiting for "locked" ensures the lock exists before the installer starts.
  ASSERT_TRUE(application.waitForReadyRead(10000));

  const TProcessOutcome refused = UnattendedUpdate();

  // A refused update exits with 1 and names the locked file in its "Message: " output on stderr.
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("Message: "), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find(Installation() + "/ZEB.mdb"), std::string::npos) << refused.err;
  // The refusal changes nothing: the database keeps its bytes and no backup is made.
  EXPECT_EQ(ReadBytes(Installation() + "/ZEB.mdb"), previous);
  EXPECT_FALSE(std::filesystem::exists(Installation() + "/ZEB.BKP"));

  // Killing the shell releases the lock; once it is reaped, the same update must succeed and keep
  // the original bytes as ZEB.BKP.
  application.kill();
  application.waitForFinished();
  EXPECT_EQ(UnattendedUpdate().exitCode, 0);
  EXPECT_EQ(ReadBytes(Installation() + "/ZEB.BKP"), previous);
}

}  // namespace
