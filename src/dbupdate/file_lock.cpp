#include "dbupdate/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "dbupdate/db_types.h"

// One descriptor per file and process holds the flock for every connection
// of this process to that file. Closing any descriptor of a file drops all
// of the process's POSIX locks on it, the engine's own locks included; so
// the descriptor is opened by the first connection and closed by the last.
struct DatabaseFileLock::Holder {
  int fd = -1;
  int count = 0;
  bool exclusive = false;
};

namespace {

using FileId = std::pair<dev_t, ino_t>;

std::map<FileId, DatabaseFileLock::Holder>& Holders() {
  static std::map<FileId, DatabaseFileLock::Holder> holders;
  return holders;
}

[[noreturn]] void ThrowInUse(const std::string& path) {
  throw EDatabaseError("O arquivo " + path + " já está em uso por outro processo.", 0, path);
}

[[noreturn]] void ThrowSystemError(const std::string& path, int error) {
  throw EDatabaseError(std::string(std::strerror(error)) + ": " + path, 0, path);
}

int OpenLocked(const std::string& path, bool exclusive) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowSystemError(path, errno);
  if (flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) ThrowInUse(path);
    ThrowSystemError(path, error);
  }
  return fd;
}

}  // namespace

DatabaseFileLock::~DatabaseFileLock() { Release(); }

void DatabaseFileLock::Acquire(const std::string& path, bool exclusive) {
  Release();
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) ThrowSystemError(path, errno);
  const FileId id{info.st_dev, info.st_ino};
  auto found = Holders().find(id);
  if (found != Holders().end()) {
    if (exclusive || found->second.exclusive) ThrowInUse(path);
    holder_ = &found->second;
    ++holder_->count;
    return;
  }
  const int fd = OpenLocked(path, exclusive);
  holder_ = &Holders().emplace(id, Holder{fd, 1, exclusive}).first->second;
}

void DatabaseFileLock::Release() {
  if (holder_ == nullptr) return;
  if (--holder_->count == 0) {
    close(holder_->fd);
    std::erase_if(Holders(), [this](const auto& entry) { return &entry.second == holder_; });
  }
  holder_ = nullptr;
}
