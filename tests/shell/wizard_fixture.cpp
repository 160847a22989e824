/*
 * Prepares each wizard test and undoes it afterwards. SetUp resets the shared InstallState, makes
 * the temporary media folder the current folder and installs scripted dialogs before any wizard
 * exists. TearDown destroys the form before the dialogs, then restores the folder and the state.
 * StartWizard counts Closed signals for Ended, and the media helpers create entries only inside
 * the temporary folder.
 */
#include "wizard_fixture.h"

#include <QDir>
#include <QFile>
#include <QTabWidget>

#include "platform/files.h"
#include "session/install_state.h"

void WizardTest::SetUp() {
  ASSERT_TRUE(media_.isValid());
  InstallState = TInstallState{};
  previousFolder_ = platform::GetCurrentDir();
  ASSERT_TRUE(platform::SetCurrentDir(media_.path().toStdString()));
  dialogs_ = std::make_unique<ScriptedDialogs>();
}

void WizardTest::TearDown() {
  // The form is destroyed first, so the scripted dialogs are still installed for as long as the
  // form exists.
  form_.reset();
  dialogs_.reset();
  platform::SetCurrentDir(previousFolder_);
  InstallState = TInstallState{};
}

void WizardTest::StartWizard() {
  form_ = std::make_unique<TfrmInstala>();
  QObject::connect(form_.get(), &TfrmInstala::Closed, [this] { ++closedCount_; });
  form_->show();
}

std::string WizardTest::MediaPath(const std::string& name) const {
  return media_.filePath(QString::fromStdString(name)).toStdString();
}

void WizardTest::AddMediaEntry(const std::string& name, bool asFolder) {
  const QString path = QString::fromStdString(MediaPath(name));
  if (asFolder) {
    ASSERT_TRUE(QDir().mkpath(path));
    return;
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("media");
}

void WizardTest::AddCompleteMedia() {
  // Two numbered disks and two packed files make up the media that the complete-media tests
  // expect.
  for (const char* name : {"disk.1", "ZEB.md_", "disk.2", "ZEB.ex_"}) AddMediaEntry(name);
}

QWidget* WizardTest::CurrentPage() const { return form_->pgcInstala->currentWidget(); }
