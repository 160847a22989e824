#include "platform/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/files.h"

namespace platform {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string HomeFolder() {
  std::string home = Environment("HOME");
  if (!home.empty()) return home;
  const passwd* user = getpwuid(geteuid());
  return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "/";
}

}  // namespace

// Resolved as file names are, so that the lock on the temporary folder and
// the staging folders under it name one and the same folder.
std::string GetTempFolder() {
  std::string folder = Environment("TMPDIR");
  if (folder.empty() || folder.front() != '/') folder = "/tmp";
  folder = WithoutTrailingSlashes(ResolvePath(folder));
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string GetSystemFolder() {
  std::string folder = Environment("ZEB_SYSTEM_DIR");
  if (folder.empty()) folder = geteuid() == 0 ? "/usr/local/lib" : HomeFolder() + "/.local/lib";
  folder = WithoutTrailingSlashes(folder);
  // As with the system's own folder query, a failure shows only later, when
  // a file cannot be copied there.
  ForceDirectories(folder);
  return folder;
}

}  // namespace platform
