#include "install/install_steps.h"
#include "install/runtime_setup.h"
#include "platform/files.h"
#include "shell/install_state.h"

namespace {

void DeleteIfPresent(const std::string& path) {
  if (platform::FileExists(path)) platform::DeleteFile(path);
}

}  // namespace

// Only our own files are deleted; a folder that still holds anything else
// stays.
void CleanUpStaging(bool newInstallation) {
  platform::SetCurrentDir(InstallState.TempFolder);
  if (newInstallation) {
    const std::string runtimeFolder = InstallState.TempFolder + "InstADO";
    for (const char* name : DataAccessRuntimeFiles) DeleteIfPresent(runtimeFolder + "/" + name);
    platform::RemoveDir(runtimeFolder);
  }
  const std::string productFolder = InstallState.TempFolder + "InstZEB";
  for (const char* name : {"midas.dll", "ZEB.exe", "ZEB.mdb"}) {
    DeleteIfPresent(productFolder + "/" + name);
  }
  platform::RemoveDir(productFolder);
}
