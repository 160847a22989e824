#pragma once
// An exclusive lock on a folder, held through an open descriptor of the
// folder itself: the kernel drops it when the process ends, however it
// ends, so a crash never blocks a later run and no file is left behind.
#include <string>

namespace platform {

enum class FolderLockResult { locked, heldElsewhere, unavailable };

class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock without waiting. unavailable: the folder cannot be
  // opened (it does not exist, for instance).
  FolderLockResult Lock(const std::string& folder);

 private:
  int fd_ = -1;
};

}  // namespace platform
