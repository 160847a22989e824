#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

FolderLock::~FolderLock() {
  if (fd_ >= 0) close(fd_);
}

// Close-on-exec: a program the installer starts must not keep the lock
// alive after the installer has gone.
FolderLockResult FolderLock::Lock(const std::string& folder) {
  if (fd_ >= 0) return FolderLockResult::locked;
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FolderLockResult::unavailable;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK;
    close(fd);
    return busy ? FolderLockResult::heldElsewhere : FolderLockResult::unavailable;
  }
  fd_ = fd;
  return FolderLockResult::locked;
}

}  // namespace platform
