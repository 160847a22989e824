/*
 * Builds EDatabaseError text from the connection's last error or, without a connection, from the
 * result code's generic text, then adds the table and the file.
 */
#include "dbupdate/engine_error.h"

#include <sqlite3.h>

namespace {

std::string EngineText(sqlite3* db, int rc) {
  return db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

std::string DatabaseFile(sqlite3* db) {
  const char* file = db != nullptr ? sqlite3_db_filename(db, "main") : nullptr;
  // A null name from the engine becomes empty, and EngineError adds no file part for an empty
  // name.
  return file != nullptr ? file : "";
}

}  // namespace

EDatabaseError EngineError(sqlite3* db, int rc, const std::string& table) {
  std::string text = EngineText(db, rc);
  if (!table.empty() && text.find(table) == std::string::npos) text += ": " + table;
  std::string file = DatabaseFile(db);
  if (!file.empty()) text += " (" + file + ")";
  return EDatabaseError(text, std::move(file));
}

void ThrowEngineError(sqlite3* db, int rc, const std::string& table) { throw EngineError(db, rc, table); }

void CheckEngine(sqlite3* db, int rc, const std::string& table) {
  // ROW and DONE are normal step results, so a call to sqlite3_step can be checked with this too.
  if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) ThrowEngineError(db, rc, table);
}

void ThrowOpenError(sqlite3* db, int rc, const std::string& file) {
  throw EDatabaseError(EngineText(db, rc) + ": " + file, file);
}
