#pragma once
// A fresh wizard per test: empty installer state, a temporary folder as
// the current folder (the media folder of the test), scripted dialogs.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "shell/directory_edit.h"
#include "shell/frm_instala.h"
#include "support/scripted_dialogs.h"

inline const DialogRecord kCancelQuestion{"Confirm", "Cancela a instalação do ZEB ?", mbYes | mbNo};

class WizardTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the wizard (FormCreate runs) and shows it.
  void StartWizard();
  // A file (or, with asFolder, a folder) in the media folder.
  void AddMediaEntry(const std::string& name, bool asFolder = false);
  void AddCompleteMedia();
  std::string MediaPath(const std::string& name) const;
  // True once the wizard has closed, that is the program ends.
  bool Ended() const { return closedCount_ > 0; }
  QWidget* CurrentPage() const;

  QTemporaryDir media_;
  std::unique_ptr<ScriptedDialogs> dialogs_;
  std::unique_ptr<TfrmInstala> form_;

 private:
  std::string previousFolder_;
  int closedCount_ = 0;
};

// The wizard started on complete media, its folder text an existing folder:
// every page can be reached without a dialog.
class WizardOnCompleteMediaTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    AddCompleteMedia();
    AddMediaEntry("target", true);
    StartWizard();
    form_->diredInstZEB->SetText(MediaPath("target"));
  }
};
