#pragma once
// The narrow face the wizard shows to the install and update work, so that
// the work runs the same with the real form or with no window at all.
#include <string>

enum class TWizardPage { tbsInicio, tbsDiretorio, tbsInstala };

class IWizardOps {
 public:
  virtual ~IWizardOps() = default;

  // Closes the main window; the program ends once the running handler has
  // returned, so every caller returns right after it.
  virtual void CloseWizard() = 0;
  // Error dialog with OK, then CloseWizard.
  virtual void AbortWizard(const std::string& message) = 0;
  // Starts and shows, or stops and hides, the copy animation.
  virtual void SetBusy(bool on) = 0;
  virtual void ShowPage(TWizardPage page) = 0;
  // Shows lblMsgInstala, repaints and processes pending messages once.
  virtual void ShowInstallingMessage() = 0;
  virtual void Repaint() = 0;

  // ItemIndex of tpinstal: 0 new installation, 1 update.
  virtual int InstallType() const = 0;
  // Text of diredInstZEB.
  virtual std::string InstallFolderText() const = 0;
};
