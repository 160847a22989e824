#pragma once
// The values through which the installer's steps hand each other the
// product version and the folders they work with. Empty at start, only
// overwritten, used from the GUI thread only.
#include <string>

struct TInstallState {
  std::string ProductVersion;
  std::string TempFolder;     // ends with "/"
  std::string SourceFolder;   // the unpacked media
  std::string InstallFolder;  // as the user left it in diredInstZEB
  std::string StagingFolder;  // TempFolder + "InstZEB" or + "InstADO"
  std::string SystemFolder;   // no trailing "/"
};

extern TInstallState InstallState;
