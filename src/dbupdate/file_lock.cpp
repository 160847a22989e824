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
  bool held = false;  // by a DatabaseFileHold: this process's connections join it
};

namespace {

using FileId = std::pair<dev_t, ino_t>;

std::map<FileId, DatabaseFileLock::Holder>& Holders() {
  static std::map<FileId, DatabaseFileLock::Holder> holders;
  return holders;
}

[[noreturn]] void ThrowInUse(const std::string& path) {
  throw EDatabaseError("O arquivo " + path + " já está em uso por outro processo.", path);
}

[[noreturn]] void ThrowSystemError(const std::string& path, int error) {
  throw EDatabaseError(std::string(std::strerror(error)) + ": " + path, path);
}

bool SameFile(int fd, const std::string& path) {
  struct stat opened {
  }, named{};
  return fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

// The lock belongs to the file that was opened, which an installer that
// held it may have renamed away (ZEB.mdb becomes ZEB.BKP) before letting
// go: only a lock on the file the path still names counts; otherwise the
// path is opened again.
int OpenLocked(const std::string& path, bool exclusive) {
  for (int attempt = 0;; ++attempt) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) ThrowSystemError(path, errno);
    if (flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
      const int error = errno;
      close(fd);
      if (error == EWOULDBLOCK) ThrowInUse(path);
      ThrowSystemError(path, error);
    }
    if (SameFile(fd, path)) return fd;
    close(fd);
    if (attempt == 10) ThrowInUse(path);
  }
}

DatabaseFileLock::Holder* FindHolder(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) ThrowSystemError(path, errno);
  auto found = Holders().find({info.st_dev, info.st_ino});
  return found == Holders().end() ? nullptr : &found->second;
}

// The file actually locked, which the path may no longer have named when
// it was looked up.
FileId IdOf(int fd) {
  struct stat info {};
  fstat(fd, &info);
  return {info.st_dev, info.st_ino};
}

void Unhold(DatabaseFileLock::Holder* holder) {
  if (--holder->count > 0) return;
  close(holder->fd);
  std::erase_if(Holders(), [holder](const auto& entry) { return &entry.second == holder; });
}

}  // namespace

DatabaseFileLock::~DatabaseFileLock() { Release(); }

void DatabaseFileLock::Acquire(const std::string& path, bool exclusive) {
  Release();
  if (Holder* found = FindHolder(path)) {
    if (!found->held && (exclusive || found->exclusive)) ThrowInUse(path);
    holder_ = found;
    ++holder_->count;
    return;
  }
  const int fd = OpenLocked(path, exclusive);
  holder_ = &Holders().emplace(IdOf(fd), Holder{fd, 1, exclusive, false}).first->second;
}

void DatabaseFileLock::Release() {
  if (holder_ == nullptr) return;
  Unhold(holder_);
  holder_ = nullptr;
}

DatabaseFileHold::~DatabaseFileHold() { Release(); }

// A connection of this process already open on the file counts as one of
// another process: the hold is refused.
void DatabaseFileHold::Acquire(const std::string& path) {
  Release();
  if (FindHolder(path) != nullptr) ThrowInUse(path);
  const int fd = OpenLocked(path, true);
  holder_ = &Holders().emplace(IdOf(fd), DatabaseFileLock::Holder{fd, 1, true, true}).first->second;
}

void DatabaseFileHold::Release() {
  if (holder_ == nullptr) return;
  holder_->held = false;
  Unhold(holder_);
  holder_ = nullptr;
}
