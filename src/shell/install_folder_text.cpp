/*
 * Checks the folder text typed on page 2 and makes it absolute before BitBtn4 acts on it.
 */
#include "shell/install_folder_text.h"

#include "platform/event_log.h"
#include "session/dialogs.h"
#include "shell/directory_edit.h"

std::string AbsoluteFolder(const std::string& text, const std::string& startFolder) {
  // An empty text comes back empty, and an absolute one comes back unchanged.
  if (text.empty() || text.front() == '/') return text;
  // The root start folder is not doubled: "/" with "app" gives "/app", and "/home/u" with "app"
  // gives "/home/u/app".
  return (startFolder == "/" ? "" : startFolder) + "/" + text;
}

bool SettleInstallFolderText(TDirectoryEdit& edit, const std::string& startFolder) {
  if (edit.Text().empty()) {
    MessageDlg("Pasta de instalação não informada.\rInforme a pasta onde o ZEB será instalado.",
               TMsgDlgType::mtWarning, mbOK);
    return false;
  }
  edit.SetText(AbsoluteFolder(edit.Text(), startFolder));
  platform::LogEvent("installation folder: " + edit.Text());
  return true;
}
