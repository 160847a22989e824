/*
 * Prepares a staging folder by first trying to create it with mode 0700. Only when the name
 * already exists is that entry examined with lstat, for a link, a non-folder, another owner or
 * group or other write permission. Each outcome is one of three states, and PrepareStagingFolder
 * turns each into a return or a wizard abort. A reused folder has its abandoned copies removed.
 */
#include "install/staging_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/event_log.h"
#include "platform/files.h"
#include "session/wizard_ops.h"

namespace {

enum class TFolderState { ready, notCreated, unsafe };

struct TFolderCheck {
  TFolderState state;
  std::string reason;  // why an unsafe folder is refused
};

std::string ParentOf(const std::string& folder) {
  const size_t slash = folder.find_last_of('/');
  // "/tmp/InstZEB" gives "/tmp"; "/InstZEB", or a name with no slash, gives "/".
  return slash == std::string::npos || slash == 0 ? "/" : folder.substr(0, slash);
}

// An existing entry of that name, examined without following a link.
TFolderCheck CheckExisting(const std::string& folder) {
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) return {TFolderState::notCreated, ""};
  if (S_ISLNK(info.st_mode)) return {TFolderState::unsafe, "é um link simbólico"};
  // An existing entry that is not a folder ends as notCreated, so the caller shows its general
  // message rather than a reason.
  if (!S_ISDIR(info.st_mode)) return {TFolderState::notCreated, ""};
  if (info.st_uid != geteuid()) return {TFolderState::unsafe, "pertence a outro usuário"};
  if (info.st_mode & (S_IWGRP | S_IWOTH)) {
    return {TFolderState::unsafe, "pode ser alterada por outros usuários"};
  }
  return {TFolderState::ready, ""};
}

// mkdir refuses an existing name, link or not, so the check of an existing
// folder cannot be raced by one created meanwhile.
TFolderCheck MakePrivateFolder(const std::string& folder) {
  const std::string parent = ParentOf(folder);
  if (!platform::DirectoryExists(parent) && !platform::ForceDirectories(parent)) {
    return {TFolderState::notCreated, ""};
  }
  if (mkdir(folder.c_str(), 0700) == 0) {
    platform::LogEvent("folder created: " + folder);
    return {TFolderState::ready, ""};
  }
  // Only an existing name goes on to the check; every other mkdir error ends as notCreated.
  if (errno != EEXIST) return {TFolderState::notCreated, ""};
  const TFolderCheck existing = CheckExisting(folder);
  if (existing.state == TFolderState::ready) platform::RemoveAbandonedCopies(folder);
  return existing;
}

}  // namespace

bool PrepareStagingFolder(IWizardOps& wizard, const std::string& folder,
                          const std::string& notCreatedMessage) {
  // The resolved path is created and checked, while the abort message names the folder as given.
  const TFolderCheck check = MakePrivateFolder(platform::ResolvePath(folder));
  switch (check.state) {
    case TFolderState::ready:
      return true;
    case TFolderState::notCreated:
      wizard.AbortWizard(notCreatedMessage);
      return false;
    case TFolderState::unsafe:
      break;
  }
  wizard.AbortWizard("A pasta temporária de instalação " + folder + " não pode ser usada: " + check.reason +
                     ".\rApague essa pasta ou indique outra pasta temporária (variável TMPDIR).");
  return false;
}
