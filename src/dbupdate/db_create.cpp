/*
 * Creates a new database file exclusively, then opens it under a file lock, keys it when a
 * password is given and runs the scripts in order. Any failure after the file exists deletes it
 * and its rollback journal before the error goes on to the caller.
 */
#include "dbupdate/db_create.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "dbupdate/db_types.h"
#include "dbupdate/engine_error.h"
#include "dbupdate/engine_handle.h"
#include "dbupdate/file_lock.h"
#include "dbupdate/sql_script.h"

namespace {

// O_EXCL: an existing file, even one made a moment ago by someone else, is
// never taken over.
void CreateEmptyFile(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    // An existing file gets its own message; any other failure carries the system's error text.
    if (errno == EEXIST) throw EDatabaseError("O arquivo " + path + " já existe.", path);
    throw EDatabaseError(std::string(std::strerror(errno)) + ": " + path, path);
  }
  close(fd);
}

void Fill(const std::string& path, const std::string& password, const std::vector<std::string>& scripts) {
  DatabaseFileLock lock;
  lock.Acquire(path, true);
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  // Wrapped before rc is checked, so a handle returned together with a failure is still closed.
  EngineHandle db(raw);
  if (rc != SQLITE_OK) ThrowOpenError(db.get(), rc, path);
  if (!password.empty()) {
    // Keyed before the first statement, so every page is written with the key.
    const int keyed = sqlite3_key(db.get(), password.data(), static_cast<int>(password.size()));
    if (keyed != SQLITE_OK) ThrowOpenError(db.get(), keyed, path);
  }
  // Writes the first page, so that even an empty schema leaves a database.
  RunScript(db.get(), "PRAGMA user_version = 0");
  // Locals are destroyed in reverse order, so the connection closes before the lock is released.
  for (const std::string& script : scripts) RunScript(db.get(), script);
}

}  // namespace

void CreateDatabaseFile(const std::string& path, const std::string& password,
                        const std::vector<std::string>& scripts) {
  // Outside the try, so a refused existing file is never unlinked.
  CreateEmptyFile(path);
  try {
    Fill(path, password, scripts);
  } catch (...) {
    unlink(path.c_str());
    unlink((path + "-journal").c_str());
    throw;
  }
}
