#pragma once
// The installation folder as typed on page 2, settled before anything is
// created with it.
#include <string>

class TDirectoryEdit;

// A relative text taken against the folder the installer started in; an
// absolute one as it is.
std::string AbsoluteFolder(const std::string& text, const std::string& startFolder);

// Refuses an empty text with a warning (false). Otherwise makes the text
// absolute in the edit, so that the user sees and every later step uses
// the folder that will be written to, and logs it.
bool SettleInstallFolderText(TDirectoryEdit& edit, const std::string& startFolder);
