// Who owns the installed files, and with which modes: read-only media and
// the umask of whoever runs the installer, root or not, and root updating
// an installation that belongs to the application's user.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include "install_fixture.h"
#include "safety/safety_support.h"
#include "sweep_database.h"

namespace {

struct TOwner {
  uid_t uid;
  gid_t gid;
  bool operator==(const TOwner&) const = default;
};
void PrintTo(const TOwner& owner, std::ostream* out) { *out << owner.uid << ":" << owner.gid; }

TOwner OwnerOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {static_cast<uid_t>(-1), static_cast<gid_t>(-1)};
  return {info.st_uid, info.st_gid};
}

// The unprivileged account tests run the installer as, when they are root.
TOwner Nobody() {
  const passwd* entry = getpwnam("nobody");
  return entry == nullptr ? TOwner{65534, 65534} : TOwner{entry->pw_uid, entry->pw_gid};
}

bool IsRoot() { return geteuid() == 0; }

void GiveTree(const std::string& folder, const TOwner& owner) {
  const std::string command =
      "chown -R " + std::to_string(owner.uid) + ":" + std::to_string(owner.gid) + " '" + folder + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

class FileModesTest : public InstallTest {
 protected:
  // The unattended installer from the media folder, with the umask given,
  // as `runAs` when set (the test then runs as root).
  TProgramRun Install(int installType, mode_t mask, const TOwner* runAs = nullptr) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", QString::fromStdString(tempFolder_));
    environment.insert("ZEB_SYSTEM_DIR", QString::fromStdString(systemFolder_));
    environment.insert("HOME", QString::fromStdString(root_));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(media_));
    const TOwner user = runAs != nullptr ? *runAs : TOwner{geteuid(), getegid()};
    const bool switchUser = runAs != nullptr;
    process.setChildProcessModifier([mask, user, switchUser] {
      umask(mask);
      if (switchUser && (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0))
        _exit(99);
    });
    process.start(QString::fromStdString(BuildPath("src/shell/InstalaZEB")),
                  UnattendedArguments(installType, installFolder_));
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return {};
    return {process.exitCode(), process.readAllStandardError().toStdString()};
  }

  // Media as on a CD: every file and the folder read-only.
  void MakeMediaReadOnly() {
    for (const char* name : {"ZEB.ex_", "ZEB.md_", "midas.dl_"})
      ASSERT_EQ(chmod(Media(name).c_str(), 0444), 0);
    ASSERT_EQ(chmod(media_.c_str(), 0555), 0);
  }
  void TearDown() override {
    chmod(media_.c_str(), 0755);
    InstallTest::TearDown();
  }
};

struct TRunnerRow {
  const char* name;
  bool asNobody;
};
void PrintTo(const TRunnerRow& row, std::ostream* out) { *out << row.name; }

class ReadOnlyMediaTest : public FileModesTest, public ::testing::WithParamInterface<TRunnerRow> {};

// Installed like any new file of the runner: the program executable, the
// database writable by its owner, whatever bits the media had; the
// update, which writes into the staged copy, works from such media too.
TEST_P(ReadOnlyMediaTest, InstalledFilesTakeTheirModesFromTheUmask) {
  if (GetParam().asNobody && !IsRoot()) GTEST_SKIP() << "switching to nobody needs root";
  const TOwner nobody = Nobody();
  const TOwner* runAs = GetParam().asNobody ? &nobody : nullptr;
  const TOwner runner = runAs != nullptr ? nobody : TOwner{geteuid(), getegid()};
  if (runAs != nullptr) GiveTree(root_, nobody);
  MakeMediaReadOnly();

  const TProgramRun installed = Install(0, 027, runAs);

  ASSERT_EQ(installed.exitCode, 0) << installed.err;
  EXPECT_EQ(ModeOf(Installed("ZEB.exe")), 0750u);
  EXPECT_EQ(ModeOf(Installed("ZEB.mdb")), 0640u);
  EXPECT_EQ(ModeOf(System("midas.dll")), 0640u);
  for (const std::string& file : {Installed("ZEB.exe"), Installed("ZEB.mdb")})
    EXPECT_EQ(OwnerOf(file), runner);

  // An older installation with data, so that the update writes.
  WriteInstalledDatabase(Installed("ZEB.mdb"));
  ASSERT_EQ(chmod(Installed("ZEB.mdb").c_str(), 0640), 0);
  ASSERT_EQ(chown(Installed("ZEB.mdb").c_str(), runner.uid, runner.gid), 0);

  const TProgramRun updated = Install(1, 027, runAs);

  ASSERT_EQ(updated.exitCode, 0) << updated.err;
  EXPECT_EQ(DatabaseProblem(Installed("ZEB.mdb")), "");
  EXPECT_EQ(RowCount(Installed("ZEB.mdb"), "TB_OPERADORA"), 3);
  EXPECT_TRUE(IsRegularFile(Installed("ZEB.BKP")));
  EXPECT_EQ(ModeOf(Installed("ZEB.mdb")), 0640u);
  EXPECT_EQ(OwnerOf(Installed("ZEB.mdb")), runner);
}

INSTANTIATE_TEST_SUITE_P(Rows, ReadOnlyMediaTest,
                         ::testing::Values(TRunnerRow{"CurrentUser", false}, TRunnerRow{"Nobody", true}),
                         NameOfRow);

struct TFolderOwnerRow {
  const char* name;
  int installType;
  unsigned databaseMode;  // after the run
};
void PrintTo(const TFolderOwnerRow& row, std::ostream* out) { *out << row.name; }

class FolderOwnerTest : public FileModesTest, public ::testing::WithParamInterface<TFolderOwnerRow> {};

// Root installs into a folder prepared for the application's user: the
// files are that user's. Root updates that user's database: it stays
// theirs, with its mode, and the application can still save.
TEST_P(FolderOwnerTest, RootLeavesTheFilesToTheApplicationsUser) {
  if (!IsRoot()) GTEST_SKIP() << "giving files to another user needs root";
  const TFolderOwnerRow& row = GetParam();
  const TOwner user = Nobody();
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(installFolder_)));
  if (row.installType == 1) {
    WriteInstalledDatabase(Installed("ZEB.mdb"));
    ASSERT_EQ(chmod(Installed("ZEB.mdb").c_str(), 0660), 0);
  }
  GiveTree(installFolder_, user);

  const TProgramRun run = Install(row.installType, 022);

  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(OwnerOf(Installed("ZEB.exe")), user);
  EXPECT_EQ(ModeOf(Installed("ZEB.exe")), 0755u);
  EXPECT_EQ(OwnerOf(Installed("ZEB.mdb")), user);
  EXPECT_EQ(ModeOf(Installed("ZEB.mdb")), row.databaseMode);
  EXPECT_EQ(DatabaseProblem(Installed("ZEB.mdb")), "");
  if (row.installType == 1) {
    EXPECT_EQ(OwnerOf(Installed("ZEB.BKP")), user);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, FolderOwnerTest,
                         ::testing::Values(TFolderOwnerRow{"NewInstallation", 0, 0644},
                                           TFolderOwnerRow{"Update", 1, 0660}),
                         NameOfRow);

}  // namespace
