/*
 * Supplies the file helpers and the InstallTest fixture that the install tests share. The suite
 * builds demo media once with zeb-make-demo into a temporary folder that lives until the suite
 * ends; each test then copies that media into its own scratch folder, points TMPDIR,
 * ZEB_SYSTEM_DIR and ZEB_SETUP_RECORD inside it, resets the global InstallState and makes the
 * media copy the current folder. StartWizard creates the form and data module and sets the
 * dmInstalaZEB global, and TearDown releases them in reverse order and restores the previous
 * folder.
 */
#include "install_fixture.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "session/install_state.h"
#include "shell/directory_edit.h"
#include "shell/radio_group.h"

// Created in SetUpTestSuite and deleted in TearDownTestSuite, so it holds the shared media only
// while the suite runs.
QTemporaryDir* InstallTest::demoMedia_ = nullptr;

// Falls back to the compile-time default when ZEB_BUILD_DIR is unset, so the tests also run
// outside ctest.
std::string BuildPath(const std::string& relative) {
  const char* build = std::getenv("ZEB_BUILD_DIR");
  return std::string(build != nullptr ? build : ZEB_DEFAULT_BUILD_DIR) + "/" + relative;
}

// A file that cannot be opened leaves the string stream empty, so the result is an empty string
// rather than an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The ASSERT records a fatal failure, but inside this helper it only returns from the helper, not
// from the calling test.
void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  ASSERT_TRUE(out.good()) << path;
}

// lstat is used, so a symlink counts as existing even when its target does not.
bool PathExists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// Follows symlinks; the mask keeps the permission bits plus setuid, setgid and sticky, and a
// missing file gives 0.
unsigned ModeOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// A failure here stops the whole suite, since every test copies this media.
void InstallTest::SetUpTestSuite() {
  demoMedia_ = new QTemporaryDir();
  QProcess maker;
  maker.start(QString::fromStdString(BuildPath("tools/demo/zeb-make-demo")),
              {demoMedia_->filePath(QStringLiteral("media"))});
  ASSERT_TRUE(maker.waitForFinished(60000)) << "zeb-make-demo did not run";
  ASSERT_EQ(maker.exitCode(), 0) << maker.readAllStandardError().toStdString();
}

void InstallTest::TearDownTestSuite() {
  delete demoMedia_;
  demoMedia_ = nullptr;
}

void InstallTest::SetUp() {
  ASSERT_TRUE(scratch_.isValid());
  // The canonical path resolves symlinks, so the paths built here compare equal, as strings, to
  // the ones the wizard builds.
  root_ = QDir(scratch_.path()).canonicalPath().toStdString();
  media_ = root_ + "/media";
  tempFolder_ = root_ + "/tmp";
  systemFolder_ = root_ + "/system";
  installFolder_ = root_ + "/Orvane/ZEB";
  setupRecord_ = root_ + "/setup-ran.txt";
  // Only the temporary folder is created; the system and installation folders are left for the
  // wizard or the test to make.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(tempFolder_)));
  const std::string copy = "cp -a '" + demoMedia_->filePath("media").toStdString() + "' '" + media_ + "'";
  ASSERT_EQ(std::system(copy.c_str()), 0);
  // Set before StartWizard, because the form reads TMPDIR when it is created.
  setenv("TMPDIR", tempFolder_.c_str(), 1);
  setenv("ZEB_SYSTEM_DIR", systemFolder_.c_str(), 1);
  setenv("ZEB_SETUP_RECORD", setupRecord_.c_str(), 1);
  // A fresh state keeps folders recorded by an earlier test from leaking into this one.
  InstallState = TInstallState{};
  previousFolder_ = platform::GetCurrentDir();
  ASSERT_TRUE(platform::SetCurrentDir(media_));
  dialogs_ = std::make_unique<ScriptedDialogs>();
}

void InstallTest::TearDown() {
  // The global is cleared before the data module it points to is destroyed. The module goes before
  // the form, and the dialogs go last.
  dmInstalaZEB = nullptr;
  dataModule_.reset();
  form_.reset();
  dialogs_.reset();
  platform::SetCurrentDir(previousFolder_);
  InstallState = TInstallState{};
}

void InstallTest::StartWizard() {
  form_ = std::make_unique<TfrmInstala>();
  dataModule_ = std::make_unique<TdmInstalaZEB>();
  dmInstalaZEB = dataModule_.get();
  // Ended reads this count, so the count shows whether the form signalled that it closed.
  QObject::connect(form_.get(), &TfrmInstala::Closed, [this] { ++closedCount_; });
  form_->show();
}

// Type 0 is a new installation and 1 an update, as the pre-check rows use them. The wizard is
// started on first use, so a test may set up files or dialogs before calling this.
void InstallTest::GoToInstallPage(int installType, const std::string& folder) {
  if (!form_) StartWizard();
  form_->tpinstal->SetItemIndex(installType);
  form_->BitBtn3->click();
  form_->diredInstZEB->SetText(folder);
  form_->BitBtn4->click();
  ASSERT_FALSE(Ended());
  ASSERT_EQ(CurrentPage(), form_->tbsInstala);
}

void InstallTest::PressInstall() { form_->BitBtn6->click(); }

// One entry per line of the setup record; a missing record file gives no runs.
std::vector<std::string> InstallTest::SetupRuns() const {
  std::vector<std::string> runs;
  std::istringstream lines(ReadFile(setupRecord_));
  for (std::string line; std::getline(lines, line);) runs.push_back(line);
  return runs;
}

QWidget* InstallTest::CurrentPage() const { return form_->pgcInstala->currentWidget(); }

DialogRecord InstallTest::Confirmation() {
  // The dialogs compare this caption, text and button set exactly.
  return {"Confirm", "Confirma a instalação do ZEB ?", mbYes | mbNo};
}

DialogRecord InstallTest::Completion() {
  // The wizard's messages use \r as their line break.
  return {"Information", "Instalação concluída!\rReinicialize seu computador para executar o sistema.", mbOK};
}
