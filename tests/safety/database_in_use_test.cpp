// The application holds the installed database (the flock tool plays it):
// the update is refused and touches nothing, and "Instalar" on the same
// wizard works once the application has ended.
#include <QProcess>

#include "install_fixture.h"
#include "safety/safety_support.h"

namespace {

class DatabaseInUseTest : public InstallTest {};

TEST_F(DatabaseInUseTest, RefusedWhileHeldAndInstalledOnceReleased) {
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(installFolder_)));
  WriteInstalledDatabase(Installed("ZEB.mdb"));
  const std::string previous = ContentOf(Installed("ZEB.mdb"));
  QProcess application;
  application.start("sh", {"-c", "exec 9<\"$0\"; flock -s 9; echo locked; exec sleep 60",
                           QString::fromStdString(Installed("ZEB.mdb"))});
  ASSERT_TRUE(application.waitForReadyRead(10000));
  GoToInstallPage(1, installFolder_);
  dialogs_->Answer(mrYes).Answer(mrOk);

  PressInstall();

  EXPECT_EQ(
      dialogs_->Shown(),
      (std::vector<DialogRecord>{
          Confirmation(),
          {"Message", "O arquivo " + Installed("ZEB.mdb") + " já está em uso por outro processo.", mbOK}}));
  EXPECT_FALSE(Ended());
  EXPECT_EQ(ContentOf(Installed("ZEB.mdb")), previous);
  EXPECT_FALSE(PathExists(Installed("ZEB.BKP")));
  EXPECT_FALSE(PathExists(Installed("ZEB.mdb.novo")));

  application.kill();
  application.waitForFinished();
  dialogs_->Answer(mrYes).Answer(mrOk);
  PressInstall();

  EXPECT_EQ(dialogs_->Shown().back(), Completion());
  EXPECT_TRUE(Ended());
  EXPECT_EQ(ContentOf(Installed("ZEB.BKP")), previous);
}

}  // namespace
