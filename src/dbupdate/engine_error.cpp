#include "dbupdate/engine_error.h"

#include <sqlite3.h>

void ThrowEngineError(sqlite3* db, int rc, const std::string& file) {
  std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (!file.empty()) message += ": " + file;
  throw EDatabaseError(message, rc, file);
}

void CheckEngine(sqlite3* db, int rc, const std::string& file) {
  if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) ThrowEngineError(db, rc, file);
}
