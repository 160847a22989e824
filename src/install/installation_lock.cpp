/*
 * Holds a lock on the installation folder until the process ends, so a second installer working on
 * the same folder is turned away. The lock lives in a function-local static and outlives each
 * call. A folder that does not exist yet is not locked at all.
 */
#include "install/installation_lock.h"

#include <memory>

#include "platform/event_log.h"
#include "platform/files.h"
#include "platform/folder_lock.h"
#include "session/wizard_ops.h"

namespace {

std::unique_ptr<platform::FolderLock>& HeldLock() {
  static std::unique_ptr<platform::FolderLock> lock;
  return lock;
}

}  // namespace

bool LockInstallationFolder(IWizardOps& wizard, const std::string& folder) {
  const std::string resolved = platform::ResolvePath(folder);
  if (!platform::DirectoryExists(resolved)) return true;
  // Released first: this process's own earlier lock on the same folder
  // would otherwise stand in the way.
  HeldLock().reset();
  auto lock = std::make_unique<platform::FolderLock>();
  switch (lock->Lock(resolved)) {
    case platform::FolderLockResult::locked:
      // Only a lock that succeeded is kept. After heldElsewhere or unavailable no lock is held,
      // since the earlier one was already reset.
      HeldLock() = std::move(lock);
      platform::LogEvent("installation folder locked: " + resolved);
      return true;
    case platform::FolderLockResult::heldElsewhere:
      wizard.AbortWizard("Já existe uma instalação do ZEB em andamento na pasta " + folder +
                         ".\rAguarde o término dela antes de iniciar outra.");
      return false;
    case platform::FolderLockResult::unavailable:
      break;
  }
  wizard.AbortWizard("A pasta de instalação " + folder + " não pôde ser aberta.");
  return false;
}
