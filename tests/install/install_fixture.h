#pragma once
// One installation per test, on real files: the demo media copied into a
// temporary folder that also holds the user's temporary folder (TMPDIR),
// the system folder (ZEB_SYSTEM_DIR) and the installation folder; the real
// wizard form with scripted dialogs.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "install/dm_instala_zeb.h"
#include "shell/frm_instala.h"
#include "support/scripted_dialogs.h"

// The build's programs, found through ZEB_BUILD_DIR as ctest sets it.
std::string BuildPath(const std::string& relative);

// Whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);
bool PathExists(const std::string& path);
// Permission bits of a file.
unsigned ModeOf(const std::string& path);

// Test names of table rows: each row has a `name`.
struct NameOfRowFn {
  template <class Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
    return row.param.name;
  }
};
inline constexpr NameOfRowFn NameOfRow{};

// The media written once by zeb-make-demo and copied for each test.
class InstallTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Creates the form and the data module (FormCreate reads TMPDIR).
  void StartWizard();
  // Page 1 with the type, "Continuar"; page 2 with the folder, "Continuar".
  void GoToInstallPage(int installType, const std::string& folder);
  // "Instalar".
  void PressInstall();

  std::string Media(const std::string& name) const { return media_ + "/" + name; }
  std::string Installed(const std::string& name) const { return installFolder_ + "/" + name; }
  std::string System(const std::string& name) const { return systemFolder_ + "/" + name; }
  std::string ProductStaging() const { return tempFolder_ + "/InstZEB"; }
  std::string RuntimeStaging() const { return tempFolder_ + "/InstADO"; }
  // Each start of the setup stand-in, one line each.
  std::vector<std::string> SetupRuns() const;
  bool Ended() const { return closedCount_ > 0; }
  QWidget* CurrentPage() const;

  // The dialogs of a run that completes.
  static DialogRecord Confirmation();
  static DialogRecord Completion();

  std::string root_, media_, tempFolder_, systemFolder_, installFolder_, setupRecord_;
  std::unique_ptr<ScriptedDialogs> dialogs_;
  std::unique_ptr<TfrmInstala> form_;
  std::unique_ptr<TdmInstalaZEB> dataModule_;

 private:
  static QTemporaryDir* demoMedia_;
  QTemporaryDir scratch_;
  std::string previousFolder_;
  int closedCount_ = 0;
};
