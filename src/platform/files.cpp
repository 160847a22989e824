/*
 * Implements the file and folder operations on names that are first passed through ResolvePath,
 * which corrects letter case one component at a time against what exists on disk. The operations
 * that change something log their outcome, with the error text, through LogEvent and return yes or
 * no. Attempt captures errno right after the system call, so that building the log line cannot
 * overwrite it.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/event_log.h"
#include "platform/keep_alive.h"

namespace platform {
namespace {

std::string Reason(int error) { return std::generic_category().message(error); }

std::string Outcome(bool ok, int error) { return ok ? "ok" : "failed (" + Reason(error) + ")"; }

// Runs a system call on a resolved name; the error number of a failure
// (ENOENT for an empty name) is kept before anything else can change it.
template <typename Call>
bool Attempt(const std::string& path, int& error, Call call) {
  // An empty resolved name never reaches the system call and fails as ENOENT.
  if (path.empty()) {
    error = ENOENT;
    return false;
  }
  const bool ok = call() == 0;
  error = ok ? 0 : errno;
  return ok;
}

// Every slash splits, and empty parts are kept: "/a//b/" gives "", "a", "", "b", "". Joining them
// with slashes gives back the path.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', start)) {
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  parts.push_back(path.substr(start));
  return parts;
}

// Folds ASCII letters and the accented capitals of Latin-1 (UTF-8 C3 80 to
// C3 9E, except the multiplication sign), which covers Portuguese names.
std::string FoldCase(const std::string& name) {
  std::string folded = name;
  for (size_t i = 0; i < folded.size(); ++i) {
    const auto c = static_cast<unsigned char>(folded[i]);
    if (c >= 'A' && c <= 'Z') {
      folded[i] = static_cast<char>(c + ('a' - 'A'));
    } else if (c == 0xC3 && i + 1 < folded.size()) {
      const auto next = static_cast<unsigned char>(folded[i + 1]);
      if (next >= 0x80 && next <= 0x9E && next != 0x97) folded[i + 1] = static_cast<char>(next + 0x20);
      ++i;
    }
  }
  return folded;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// The entry of `folder` equal to `name` but for letter case; of several,
// the first in byte order, so the choice does not depend on the directory.
std::optional<std::string> FindCaseVariant(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return std::nullopt;
  const std::string wanted = FoldCase(name);
  std::optional<std::string> found;
  while (const dirent* entry = readdir(dir)) {
    const std::string candidate = entry->d_name;
    // "." and ".." are skipped so they can never stand in for a name.
    if (candidate == "." || candidate == "..") continue;
    if (FoldCase(candidate) == wanted && (!found || candidate < *found)) found = candidate;
  }
  closedir(dir);
  return found;
}

bool IsPlainComponent(const std::string& part) { return !part.empty() && part != "." && part != ".."; }

bool StatResolved(const std::string& name, struct stat& info) {
  return !name.empty() && stat(ResolvePath(name).c_str(), &info) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Another process may create the folder first; that counts as success.
bool MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) {
    LogEvent("folder created: " + path);
    return true;
  }
  const int error = errno;
  if (error == EEXIST && IsFolder(path)) return true;
  LogEvent("folder not created: " + path + ": " + Reason(error));
  return false;
}

}  // namespace

std::string ResolvePath(const std::string& path) {
  const std::vector<std::string> parts = SplitPath(path);
  std::string resolved;
  bool missing = false;
  for (size_t i = 0; i < parts.size(); ++i) {
    // The first component of a relative path is searched in the current folder. After a leading
    // slash, resolved is still empty, so the root is searched.
    const std::string parent = i == 0 ? "." : (resolved.empty() ? "/" : resolved);
    std::string part = parts[i];
    if (i > 0) resolved += '/';
    // For "/Usr/BIN", where only "/usr/bin" exists, "Usr" becomes "usr" and then "BIN" becomes
    // "bin".
    if (!missing && IsPlainComponent(part) && !Exists(resolved + part)) {
      // Below a component that matches nothing, nothing can match.
      std::optional<std::string> variant = FindCaseVariant(parent, part);
      if (variant) part = *variant;
      else missing = true;
    }
    // Empty, "." and ".." parts are copied unchanged, so repeated slashes and dots stay in the
    // result.
    resolved += part;
  }
  return resolved;
}

bool FileExists(const std::string& name) {
  struct stat info {};
  return StatResolved(name, info) && S_ISREG(info.st_mode);
}

bool DirectoryExists(const std::string& name) {
  struct stat info {};
  return StatResolved(name, info) && S_ISDIR(info.st_mode);
}

bool ForceDirectories(const std::string& dir) {
  if (dir.empty()) throw std::runtime_error("Unable to create directory");
  const std::string target = WithoutTrailingSlashes(ResolvePath(dir));
  if (IsFolder(target)) return true;
  // The search starts at index 1 so that a leading "/" does not give an empty level. A prefix that
  // ends in a slash is skipped: for "/a//b", "/a" is checked once, then "/a//b" is made last.
  for (size_t slash = target.find('/', 1); slash != std::string::npos; slash = target.find('/', slash + 1)) {
    const std::string level = target.substr(0, slash);
    if (target[slash - 1] != '/' && !IsFolder(level) && !MakeFolder(level)) return false;
  }
  return MakeFolder(target);
}

bool DeleteFile(const std::string& name) {
  const std::string path = ResolvePath(name);
  int error = 0;
  const bool ok = Attempt(path, error, [&] { return unlink(path.c_str()); });
  LogEvent("file deleted: " + path + ": " + Outcome(ok, error));
  return ok;
}

bool DeleteScratchFile(const std::string& name) {
  constexpr off_t kStep = 64 << 20;
  const int fd = open(ResolvePath(name).c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  struct stat info {};
  // Only a regular file reached without following a link is shrunk; anything else goes straight to
  // deletion.
  if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    // Each pass cuts 64 MiB from the end, and the last piece, under one step, is left for the
    // unlink: a 200 MiB file goes to 136, 72 and then 8 MiB. An ftruncate that fails stops the
    // shrinking, but the file is still deleted.
    for (off_t size = info.st_size - kStep; size > 0 && ftruncate(fd, size) == 0; size -= kStep) KeepAlive();
  }
  if (fd >= 0) close(fd);
  return DeleteFile(name);
}

bool RenameFile(const std::string& from, const std::string& to) {
  const std::string source = ResolvePath(from);
  const std::string target = ResolvePath(to);
  int error = 0;
  const bool ok =
      !target.empty() && Attempt(source, error, [&] { return rename(source.c_str(), target.c_str()); });
  // An empty target skips the rename and is logged as ENOENT.
  if (target.empty()) error = ENOENT;
  LogEvent("file renamed: " + source + " -> " + target + ": " + Outcome(ok, error));
  return ok;
}

bool RemoveDir(const std::string& dir) {
  const std::string path = ResolvePath(dir);
  int error = 0;
  const bool ok = Attempt(path, error, [&] { return rmdir(path.c_str()); });
  LogEvent("folder removed: " + path + ": " + Outcome(ok, error));
  return ok;
}

bool SetCurrentDir(const std::string& dir) { return !dir.empty() && chdir(ResolvePath(dir).c_str()) == 0; }

std::string GetCurrentDir() {
  std::vector<char> buffer(4096);
  // The buffer doubles while getcwd reports ERANGE: 4096, then 8192, and so on.
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // A current folder that has been deleted has no name to give.
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  return WithoutTrailingSlashes(buffer.data());
}

int FileGetAttr(const std::string& name) {
  struct stat info {};
  if (!StatResolved(name, info)) return -1;
  // Only the owner's write bit is looked at; the bits for the group and for others do not count.
  return (info.st_mode & S_IWUSR) ? 0 : faReadOnly;
}

bool FileSetAttr(const std::string& name, int attr) {
  const std::string path = ResolvePath(name);
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0) return false;
  mode_t mode = info.st_mode & 07777;
  // Setting the flag removes write permission for the owner, the group and others alike.
  if (attr & faReadOnly) mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  else mode |= S_IWUSR;
  return chmod(path.c_str(), mode) == 0;
}

bool SyncPath(const std::string& path) {
  if (path.empty()) return false;
  const int fd = open(ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  // The close is checked too; both it and fsync must succeed.
  return close(fd) == 0 && synced;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace platform
