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

// This process's exclusive hold on a database file across several
// connections and the renames of a swap: other processes are refused (as
// by an exclusive connection), while this process's own connections to the
// file join the hold in any mode. Held until Release or destruction, also
// after the file has been renamed.
class DatabaseFileHold {
 public:
  DatabaseFileHold() = default;
  ~DatabaseFileHold();
  DatabaseFileHold(const DatabaseFileHold&) = delete;
  DatabaseFileHold& operator=(const DatabaseFileHold&) = delete;

  // Throws EDatabaseError as DatabaseFileLock::Acquire does.
  void Acquire(const std::string& path);
  void Release();

 private:
  DatabaseFileLock::Holder* holder_ = nullptr;
};
