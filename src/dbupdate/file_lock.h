#pragma once
// The advisory lock (flock) that a connection holds on its database file:
// shared while open, exclusive without waiting for the exclusive mode.
// Other programs, the application itself and the flock(1) tool follow the
// same rule.
#include <string>

class DatabaseFileLock {
 public:
  DatabaseFileLock() = default;
  ~DatabaseFileLock();
  DatabaseFileLock(const DatabaseFileLock&) = delete;
  DatabaseFileLock& operator=(const DatabaseFileLock&) = delete;

  // Throws EDatabaseError ("O arquivo <path> já está em uso por outro
  // processo.") when the lock cannot be had at once, or when the file
  // cannot be opened.
  void Acquire(const std::string& path, bool exclusive);
  void Release();

  struct Holder;  // per file and process, see file_lock.cpp

 private:
  Holder* holder_ = nullptr;
};
