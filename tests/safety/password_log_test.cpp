// The log (--log) and the unattended output never show the database
// password: runs that complete, and runs that fail on a database that will
// not open, all logged into one file.
#include <QProcess>

#include "dbupdate/app_db.h"
#include "install_fixture.h"
#include "safety/safety_support.h"

namespace {

class PasswordLogTest : public InstallTest {
 protected:
  // One unattended run logged into log_; its standard error is kept too.
  int Run(int installType, const std::string& folder) {
    QStringList arguments = UnattendedArguments(installType, folder);
    arguments << QString::fromStdString("--log=" + log_);
    const TProgramRun run = RunInstaller(arguments, media_, tempFolder_, systemFolder_);
    err_ += run.err;
    return run.exitCode;
  }

  std::string Folder(const std::string& name) const { return root_ + "/" + name; }

  std::string log_;
  std::string err_;
};

TEST_F(PasswordLogTest, NoRunShowsThePassword) {
  log_ = root_ + "/install.log";
  for (const char* name : {"locked", "wrong", "semi;colon", "trial"}) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Folder(name))));
  }
  WriteInstalledDatabase(Folder("locked/ZEB.mdb"));
  WriteInstalledDatabase(Folder("wrong/ZEB.mdb"), "", "k7!Qm3&Tz8");
  WriteInstalledDatabase(Folder("semi;colon/ZEB.mdb"));
  QProcess application;
  application.start("sh", {"-c", "exec 9<\"$0\"; flock -s 9; echo locked; exec sleep 60",
                           QString::fromStdString(Folder("locked/ZEB.mdb"))});
  ASSERT_TRUE(application.waitForReadyRead(10000));

  EXPECT_EQ(Run(0, Folder("new")), 0);
  EXPECT_EQ(Run(1, Folder("new")), 0);
  EXPECT_EQ(Run(1, Folder("locked")), 1);
  EXPECT_EQ(Run(1, Folder("wrong")), 1);
  EXPECT_EQ(Run(1, Folder("semi;colon")), 0);
  // A media database that does not open: the trial opening fails and logs
  // why, the data-access setup runs, and the second opening fails too.
  WriteInstalledDatabase(Media("ZEB.md_"), "", "k7!Qm3&Tz8");
  EXPECT_EQ(Run(0, Folder("trial")), 1);
  application.kill();
  application.waitForFinished();

  const std::string log = ContentOf(log_);
  for (const char* logged :
       {"database opened: ", "Password=\"***\"", "database not opened: ", "media database not usable: ",
        "já está em uso por outro processo", "file is encrypted or is not a database"}) {
    EXPECT_NE(log.find(logged), std::string::npos) << logged;
  }
  EXPECT_EQ(log.find(kAppDbPassword), std::string::npos) << log;
  EXPECT_EQ(err_.find(kAppDbPassword), std::string::npos) << err_;
}

}  // namespace
