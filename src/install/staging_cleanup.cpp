#include "install/install_steps.h"
#include "install/runtime_setup.h"
#include "platform/files.h"
#include "session/install_state.h"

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
  DeleteIfPresent(productFolder + "/midas.dll");
  DeleteIfPresent(productFolder + "/ZEB.exe");
  // The staged database may be as large as the user's data.
  const std::string stagedDb = productFolder + "/ZEB.mdb";
  if (platform::FileExists(stagedDb)) platform::DeleteScratchFile(stagedDb);
  platform::RemoveDir(productFolder);
}
